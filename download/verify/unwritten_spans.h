#pragma once
// Where an earlier attempt left a chunk unwritten. Ranges write their bytes
// in order from their start, and a file grows with zeros where nothing was
// written yet, so the holes of an interrupted download are runs of zero bytes
// (and everything past the file's end). Try Again fetches only those runs of
// a chunk whose digest does not match; the chunk's digest still decides, and
// a chunk that fails it is repaired whole. Any thread.
#include <cstdint>
#include <string>
#include <vector>

struct FileSpan {
  uint64_t first = 0;
  uint64_t last = 0;  // inclusive
};

// The runs of at least `min_run` zero bytes within [first, last] of the file
// at `path`, bytes past its end counting as zero; in order, disjoint. When
// the file cannot be read, the whole span.
std::vector<FileSpan> UnwrittenSpans(const std::wstring& path, uint64_t first, uint64_t last, uint64_t min_run);
