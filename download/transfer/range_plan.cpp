#include "download/transfer/range_plan.h"

#include <algorithm>

namespace {
constexpr int32_t kMinThreadsPerUrl = 1;
constexpr int32_t kMaxThreadsPerUrl = 10;
constexpr int32_t kFallbackThreadsPerUrl = 2;
}  // namespace

int32_t EffectiveThreadsPerUrl(int32_t threads_per_url) {
  if (threads_per_url < kMinThreadsPerUrl || threads_per_url > kMaxThreadsPerUrl) return kFallbackThreadsPerUrl;
  return threads_per_url;
}

std::vector<ByteRange> PlanRanges(uint64_t file_size, size_t count) {
  std::vector<ByteRange> ranges;
  // Fewer bytes than ranges would give empty ranges whose end lies before
  // their start; one byte each is the most parallelism such a file allows.
  count = static_cast<size_t>(std::min<uint64_t>(count, file_size));
  if (count == 0) return ranges;
  const uint64_t length = file_size / count;
  for (size_t i = 0; i < count; ++i) {
    ByteRange range;
    range.first = i * length;
    range.last = (i + 1 == count) ? file_size - 1 : range.first + length - 1;
    ranges.push_back(range);
  }
  return ranges;
}

namespace {

uint64_t Length(const ByteRange& range) { return range.last - range.first + 1; }

// `span` in the fewest even pieces no longer than `longest`.
void AppendPieces(const ByteRange& span, uint64_t longest, std::vector<ByteRange>* ranges) {
  const uint64_t length = Length(span);
  const uint64_t pieces = length / longest + (length % longest != 0 ? 1 : 0);
  for (uint64_t i = 0; i < pieces; ++i) {
    // i * length / pieces, split so that no product passes 2^64: i and the
    // remainder are both below the piece count.
    const uint64_t first = span.first + i * (length / pieces) + i * (length % pieces) / pieces;
    const uint64_t next = span.first + (i + 1) * (length / pieces) + (i + 1) * (length % pieces) / pieces;
    ranges->push_back(ByteRange{first, next - 1});
  }
}

}  // namespace

std::vector<ByteRange> PlanRangesOver(const std::vector<ByteRange>& missing, size_t count, uint64_t smallest,
                                      uint64_t longest) {
  std::vector<ByteRange> ranges;
  for (const ByteRange& span : missing) AppendPieces(span, std::max<uint64_t>(longest, 1), &ranges);
  while (!ranges.empty() && ranges.size() < count) {
    size_t largest = 0;
    for (size_t i = 1; i < ranges.size(); ++i) {
      if (Length(ranges[i]) > Length(ranges[largest])) largest = i;
    }
    const uint64_t half = Length(ranges[largest]) / 2;
    if (half < smallest) break;
    const ByteRange upper{ranges[largest].first + half, ranges[largest].last};
    ranges[largest].last = upper.first - 1;
    ranges.insert(ranges.begin() + static_cast<std::ptrdiff_t>(largest) + 1, upper);
  }
  return ranges;
}

size_t BytesThatFit(uint64_t current, uint64_t last, size_t size) {
  if (current >= last + 1) return 0;
  const uint64_t room = last + 1 - current;
  return room < size ? static_cast<size_t>(room) : size;
}
