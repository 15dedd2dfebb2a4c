#pragma once
// How fast a range is going and when it will finish at that pace: the
// dispatcher splits the range that will finish last (not merely the largest)
// and cuts it where its old and its new transfer finish together, so a slow
// mirror keeps only what it can fetch in the time the others need.
#include <cstdint>
#include <vector>

#include "download/transfer/download_item.h"

// What the dispatcher knows of one range at one moment.
struct RangePace {
  uint64_t remaining = 0;          // bytes between its position and its end
  uint64_t bytes_per_second = 0;   // its average since it started; 0 = not known yet
};

// The range's average speed since it started (until it ended, for a finished
// one); 0 when nothing has arrived yet or no time has passed.
uint64_t AverageSpeed(const DownloadItemInfo& item, uint32_t now);

// Milliseconds until a range finishes at `speed` (bytes per second, not 0).
uint64_t MillisecondsToFinish(uint64_t remaining, uint64_t speed);

// The index of the range in `ranges` that will finish last, or -1 when none
// has anything left. A range whose speed is not known yet is judged at the
// fastest known speed (so an unknown range is never thought slow); with no
// speed known at all this is the largest range. The first wins ties.
int LatestToFinish(const std::vector<RangePace>& ranges);

// How many of `remaining` bytes to hand to a new transfer going at
// `new_speed` so that it and the old one at `old_speed` finish together; an
// unknown speed (0) on either side gives half.
uint64_t HandOverShare(uint64_t remaining, uint64_t old_speed, uint64_t new_speed);
