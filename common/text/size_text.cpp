/*
 * Formats byte counts through one function, SizeText, which picks the unit; the rate and wide
 * forms build on it, so a change there reaches them too.
 */
#include "common/text/size_text.h"

#include <cstdio>

namespace {

constexpr uint64_t kKilo = 1024;
constexpr uint64_t kMega = 1048576;

}  // namespace

std::string SizeText(uint64_t bytes) {
  char text[64];
  if (bytes > kMega) {
    std::snprintf(text, sizeof text, "%.2fMB", static_cast<double>(bytes) / kMega);
  } else if (bytes > kKilo) {
    std::snprintf(text, sizeof text, "%.2fKB", static_cast<double>(bytes) / kKilo);
  } else {
    // At most 1,024 gets here, so the cast to int loses nothing.
    std::snprintf(text, sizeof text, "%dByte", static_cast<int>(bytes));
  }
  return text;
}

// The texts are plain ASCII, so widening byte by byte is exact.
std::wstring SizeTextW(uint64_t bytes) {
  std::string narrow = SizeText(bytes);
  return std::wstring(narrow.begin(), narrow.end());
}

std::string SpeedText(uint64_t bytes_per_second) { return SizeText(bytes_per_second) + "/s"; }

std::wstring SpeedTextW(uint64_t bytes_per_second) { return SizeTextW(bytes_per_second) + L"/s"; }
