/*
 * Tests items' written bytes for overlap with a chunk and returns the URLs of those that match;
 * both searches take the vector to be in ascending id order.
 */
#include "download/engine/chunk_writers.h"

#include <algorithm>

namespace {

// An item has written start..current - 1 (never past its end).
bool WroteInto(const DownloadItemInfo& item, uint64_t first, uint64_t last) {
  // With start 100, current 150 and end 199 this gives 150: the chunk 100..149 matches, while
  // 150..249 does not, since 150 > 150 fails.
  const uint64_t written_end = std::min(item.current, item.end + 1);  // exclusive
  return written_end > item.start && item.start <= last && written_end > first;
}

}  // namespace

std::vector<std::string> ChunkWriters(const std::vector<DownloadItemInfo>& items, uint64_t first, uint64_t last) {
  std::vector<std::string> writers;
  for (const DownloadItemInfo& item : items) {
    if (!WroteInto(item, first, last)) continue;
    if (std::find(writers.begin(), writers.end(), item.url) == writers.end()) writers.push_back(item.url);
  }
  return writers;
}

std::string LatestChunkWriter(const std::vector<DownloadItemInfo>& items, uint64_t first, uint64_t last) {
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    if (WroteInto(*item, first, last)) return item->url;
  }
  return std::string();
}
