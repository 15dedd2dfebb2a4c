#include "download/dispatch/range_pace.h"

#include <algorithm>

uint64_t AverageSpeed(const DownloadItemInfo& item, uint32_t now) {
  if (item.current <= item.start) return 0;
  const uint32_t until = item.end_tick != 0 ? item.end_tick : now;
  const uint32_t elapsed = until - item.start_tick;
  if (elapsed == 0) return 0;
  return (item.current - item.start) * 1000u / elapsed;
}

uint64_t MillisecondsToFinish(uint64_t remaining, uint64_t speed) {
  if (speed == 0) return UINT64_MAX;
  // remaining * 1000 / speed without overflow for any file size.
  return remaining / speed * 1000u + remaining % speed * 1000u / speed;
}

int LatestToFinish(const std::vector<RangePace>& ranges) {
  uint64_t fastest = 0;
  for (const RangePace& range : ranges) fastest = std::max(fastest, range.bytes_per_second);
  int picked = -1;
  uint64_t latest = 0;
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].remaining == 0) continue;
    const uint64_t speed = ranges[i].bytes_per_second != 0 ? ranges[i].bytes_per_second : fastest;
    // With no speed known anywhere every range goes at the same pace.
    const uint64_t finish = speed != 0 ? MillisecondsToFinish(ranges[i].remaining, speed) : ranges[i].remaining;
    if (picked < 0 || finish > latest) {
      picked = static_cast<int>(i);
      latest = finish;
    }
  }
  return picked;
}

uint64_t HandOverShare(uint64_t remaining, uint64_t old_speed, uint64_t new_speed) {
  if (old_speed == 0 || new_speed == 0) return remaining / 2;
  // remaining * new / (old + new), computed in long double: the product of a
  // file size and a speed can pass 2^64.
  const long double share = static_cast<long double>(remaining) * static_cast<long double>(new_speed) /
                            (static_cast<long double>(old_speed) + static_cast<long double>(new_speed));
  return std::min<uint64_t>(remaining, static_cast<uint64_t>(share));
}
