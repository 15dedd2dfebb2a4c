/*
 * Ticks come from GetTickCount; localtime_s fills a local tm, not a shared one.
 */
#include "common/system/clock.h"

#include "common/system/windows_headers.h"

uint32_t TickCountMs() { return GetTickCount(); }

std::tm LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm out{};
  localtime_s(&out, &now);
  return out;
}
