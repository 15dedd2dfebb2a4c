#include "download/verify/unwritten_spans.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/text/text_convert.h"

namespace {

// Appends the zero runs of `bytes` (which start at file offset `base`) that
// are at least `min_run` long.
void AddZeroRuns(const std::vector<char>& bytes, uint64_t base, uint64_t min_run, std::vector<FileSpan>* spans) {
  size_t run_start = 0;
  bool in_run = false;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    const bool zero = i < bytes.size() && bytes[i] == 0;
    if (zero && !in_run) {
      run_start = i;
      in_run = true;
    } else if (!zero && in_run) {
      in_run = false;
      if (i - run_start >= min_run) spans->push_back({base + run_start, base + i - 1});
    }
  }
}

}  // namespace

std::vector<FileSpan> UnwrittenSpans(const std::wstring& path, uint64_t first, uint64_t last, uint64_t min_run) {
  if (last < first) return {};
  std::ifstream file(FsPath(path), std::ios::binary);
  if (!file) return {{first, last}};
  std::vector<char> bytes(static_cast<size_t>(last - first + 1));
  file.seekg(static_cast<std::streamoff>(first));
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short read leaves the rest zero: past the end nothing was written.
  const size_t got = file.gcount() > 0 ? static_cast<size_t>(file.gcount()) : 0;
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), 0);
  std::vector<FileSpan> spans;
  AddZeroRuns(bytes, first, min_run, &spans);
  // A run that reaches past the end of the file is unwritten whatever its length.
  if (got < bytes.size() && (spans.empty() || spans.back().last != last)) {
    spans.push_back({first + got, last});
  }
  return spans;
}
