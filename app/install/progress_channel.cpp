/*
 * Finds the page's name, cuts and parses the text read from it, formats the text to write, and
 * turns reporter codes into window changes. The reading path runs from ProgressTextOfPage to
 * ParseProgressMessage, whose empty result means there is no new value. ApplyInstallProgressReport
 * keeps no state: the caller passes the current progress in and stores the returned step.
 */
#include "app/install/progress_channel.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/hash/md5.h"
#include "common/text/text_convert.h"

namespace {

constexpr int kMaxPerMille = 1000;
constexpr int kReportPauseMs = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A whole base-10 int: blanks, an optional sign, at least one digit, blanks,
// nothing else.
std::optional<int> ParseWholeInt(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  long long value = std::strtoll(begin, &end, 10);
  if (end == begin) return std::nullopt;
  while (IsBlank(*end)) ++end;
  if (*end != '\0') return std::nullopt;
  // 2147483648 fits a long long but not an int, so it is refused here instead of wrapping in the
  // cast.
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::wstring ProgressPageName(const std::string& product_name) {
  return AnsiToWide(Md5TextOfMemory(product_name.data(), product_name.size(), HexCase::Upper));
}

std::string ProgressTextOfPage(const char* page, size_t page_size) {
  if (page == nullptr) return std::string();
  size_t limit = page_size < kProgressPageSize - 1 ? page_size : kProgressPageSize - 1;
  size_t length = 0;
  while (length < limit && page[length] != '\0') ++length;
  return std::string(page, length);
}

std::optional<int> ParseProgressMessage(const std::string& text) {
  size_t colon = text.find(':');
  // "pos:350" passes, as does ":350"; "a:b:350" is refused for its second colon.
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return std::nullopt;
  return ParseWholeInt(text.substr(colon + 1));
}

std::string FormatProgressMessage(int per_mille) { return "pos:" + std::to_string(per_mille); }

InstallProgressStep ApplyInstallProgressReport(int code, int value, int current_progress) {
  InstallProgressStep step;
  // Codes that set no progress, and a per-mille value such as 1500, keep this value.
  step.progress = current_progress;
  switch (code) {
    case progress_code::kReset:
      step.progress = 0;
      break;
    case progress_code::kSucceeded:
      step.progress = kMaxPerMille;
      step.install_succeeded = true;
      step.sleep_ms = kReportPauseMs;
      break;
    case progress_code::kFailed:
      step.install_succeeded = false;
      step.show_failure_box = true;
      step.sleep_ms = kReportPauseMs;
      break;
    case progress_code::kPerMille:
      if (value >= 0 && value <= kMaxPerMille) step.progress = value;
      break;
    case progress_code::kPercent: {
      // Widened before multiplying: 300000000 * 10 overflows an int, while here it is capped to
      // 1000.
      long long per_mille = static_cast<long long>(value) * 10;
      if (per_mille < 0) per_mille = 0;
      if (per_mille > kMaxPerMille) per_mille = kMaxPerMille;
      step.progress = static_cast<int>(per_mille);
      break;
    }
    default:
      break;
  }
  return step;
}
