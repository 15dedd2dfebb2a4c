/*
 * Formats the record's durations, local times, platform and run identifier as text, each function
 * working on its own.
 */
#include "report/record/report_values.h"

#include <cstdio>
#include <random>

std::string DurationText(int64_t seconds) {
  if (seconds < 0) return std::string();
  char text[48];
  // Only minutes and seconds wrap at 60: 3725 gives "01:02:05" and 360000 gives "100:00:00".
  std::snprintf(text, sizeof(text), "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::string ReportLocalTimeText(const std::tm& t) {
  char text[64];
  // std::tm counts years from 1900 and months from 0.
  std::snprintf(text, sizeof(text), "%d-%02d-%02d_%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

const char* PlatformText(bool is_64bit) { return is_64bit ? "x64" : "x86"; }

std::string NewRunIdentifier() {
  // random_device draws from the system's generator on every platform we
  // build for (rand_s on Windows), as CoCreateGuid does.
  std::random_device device;
  std::string text;
  char piece[9];
  for (int i = 0; i < 4; ++i) {
    // Zero padding keeps each piece at eight digits, so four draws always make 32; `piece` has one
    // more byte for the terminator.
    std::snprintf(piece, sizeof(piece), "%08X", static_cast<unsigned>(device()));
    text += piece;
  }
  return text;
}
