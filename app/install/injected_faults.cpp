/*
 * Reads a comma-separated list of faults from the environment and hands each one out once. The
 * constructor sorts the entries into a counter and a queue, and the two Take functions use them up
 * under one mutex. RunFaults holds the instance shared by the whole run, so a fault taken by one
 * caller is gone for the others.
 */
#include "app/install/injected_faults.h"

#include <cstdlib>
#include <sstream>

#include "app/config/deployment.h"

namespace {

constexpr char kEngine[] = "engine";
constexpr char kElevation[] = "elevation:";

std::optional<unsigned long> ParseError(const std::string& digits) {
  // Nine digits at most keep the value within 999999999, which fits a 32-bit unsigned long, so
  // stoul cannot throw.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
    return std::nullopt;
  }
  return std::stoul(digits);
}

// The deployment's variable, when it names one and the environment has it.
std::string FaultText() {
  const std::string& variable = CurrentDeployment().fault_variable;
  const char* text = variable.empty() ? nullptr : std::getenv(variable.c_str());
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

InjectedFaults::InjectedFaults(const std::string& text) {
  std::istringstream entries(text);
  for (std::string entry; std::getline(entries, entry, ',');) {
    // Entries are compared exactly and blanks are not trimmed: "engine, engine" counts one
    // failure, as the second entry starts with a blank.
    if (entry == kEngine) {
      ++engine_failures_;
    } else if (entry.rfind(kElevation, 0) == 0) {
      // sizeof counts the terminating zero, hence the minus one: "elevation:1223" leaves "1223".
      if (const auto error = ParseError(entry.substr(sizeof kElevation - 1))) elevation_errors_.push_back(*error);
    }
  }
}

bool InjectedFaults::TakeEngineFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (engine_failures_ == 0) return false;
  --engine_failures_;
  return true;
}

std::optional<unsigned long> InjectedFaults::TakeElevationError() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (elevation_errors_.empty()) return std::nullopt;
  const unsigned long error = elevation_errors_.front();
  elevation_errors_.pop_front();
  return error;
}

InjectedFaults& RunFaults() {
  // Built on the first call, even if several threads arrive together; later changes to the
  // environment have no effect.
  static InjectedFaults faults(FaultText());
  return faults;
}
