/*
 * Ticks come from the monotonic clock, so setting the system time does not move them.
 */
#include "common/system/clock.h"

#include <time.h>

uint32_t TickCountMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

std::tm LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm out{};
  localtime_r(&now, &out);
  return out;
}
