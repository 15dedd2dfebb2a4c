/*
 * Turns a control record into installer settings, and the settings into a complete list of
 * progress writes with their waits, worked out before the first write.
 */
#include "testing/fake_installer/installer_behaviour.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kStep = 50;
constexpr int kFull = 1000;
constexpr int kLongestWaitMs = 600000;

// A whole decimal number in [low, high], nothing else.
bool ReadNumber(const std::string& text, int low, int high, int* value) {
  if (text.empty()) return false;
  // strtol reports overflow through errno and does not clear it on success.
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || number < low || number > high) return false;
  *value = static_cast<int>(number);
  return true;
}

}  // namespace

bool ParseInstallerBehaviour(const Record& control, InstallerBehaviour* behaviour, std::string* bad_key) {
  // Keys are applied as they come, so after a failure the ones before the bad key have already
  // changed `behaviour`.
  for (const auto& [key, value] : control) {
    bool ok = false;
    if (key == "progress_ms") {
      ok = ReadNumber(value, 0, kLongestWaitMs, &behaviour->progress_ms);
    } else if (key == "hold_at") {
      ok = ReadNumber(value, 0, kFull, &behaviour->hold_at);
    } else if (key == "hold_ms") {
      ok = ReadNumber(value, 0, kLongestWaitMs, &behaviour->hold_ms);
    } else if (key == "exit_code") {
      ok = ReadNumber(value, 0, 255, &behaviour->exit_code);
    } else if (key == "page_name") {
      behaviour->page_name = value;
      ok = !value.empty();
    }
    if (!ok) {
      *bad_key = key;
      return false;
    }
  }
  return true;
}

std::vector<ProgressStep> PlanProgress(const InstallerBehaviour& behaviour) {
  // 4000 ms over 20 steps gives 200 ms for each value from 0 to 950; the last value gets its own
  // wait below.
  const int step_wait = behaviour.progress_ms / (kFull / kStep);
  std::vector<ProgressStep> plan;
  bool held = behaviour.hold_at < 0;
  for (int value = 0; value <= kFull; value += kStep) {
    // A hold between two steps becomes an extra entry: 537 goes in after 500 and before 550.
    // `held` keeps it from being repeated.
    if (!held && behaviour.hold_at < value) {
      plan.push_back({behaviour.hold_at, behaviour.hold_ms});
      held = true;
    }
    const bool is_hold = !held && behaviour.hold_at == value;
    plan.push_back({value, is_hold ? step_wait + behaviour.hold_ms : step_wait});
    held = held || is_hold;
  }
  // Replaces the wait set in the loop, so a hold at 1000 has to be added again here.
  plan.back().wait_ms = behaviour.linger_ms + (behaviour.hold_at == kFull ? behaviour.hold_ms : 0);
  return plan;
}

std::string ProgressText(int per_mille) { return "pos:" + std::to_string(per_mille); }
