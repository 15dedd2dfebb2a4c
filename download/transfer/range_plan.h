#pragma once
// How a file is cut into the byte ranges fetched in parallel, and how much of
// a delivered block still belongs to a range. Pure arithmetic; any thread.
#include <cstddef>
#include <cstdint>
#include <vector>

// Ranges per mirror: the job's value when it is 1 to 10, else 2.
int32_t EffectiveThreadsPerUrl(int32_t threads_per_url);

struct ByteRange {
  uint64_t first = 0;
  uint64_t last = 0;  // inclusive
};

// `count` ranges of size / count bytes (integer division), the last one
// ending at the last byte. A file smaller than `count` bytes gets one range
// per byte; an empty file gets none.
std::vector<ByteRange> PlanRanges(uint64_t file_size, size_t count);

// The ranges a new attempt fetches over `missing` (sorted, disjoint spans):
// every span a range of its own, however many there are, since joining two
// would fetch the kept bytes between them again (the caller starts `count`
// and keeps the rest waiting for a connection); a span longer than `longest`
// is cut into even pieces no longer than that; fewer ranges than `count` are
// split, the largest first, while a half stays at least `smallest` bytes long.
std::vector<ByteRange> PlanRangesOver(const std::vector<ByteRange>& missing, size_t count, uint64_t smallest,
                                      uint64_t longest);

// How many of `size` bytes arriving for position `current` still fit a range
// that ends at `last` (inclusive): all, the part up to last + 1, or none when
// the range is already full (it may have been shortened meanwhile).
size_t BytesThatFit(uint64_t current, uint64_t last, size_t size);
