#pragma once
// Byte-range checks shared by the fault mirror and nginx mirror suites: both
// must serve the same ranges the same way, since the engine cannot tell them
// apart.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/farm/package_file.h"

namespace testfarm_test {

struct RangeCase {
  std::string curl_range;  // as given to CURLOPT_RANGE
  uint64_t first;
  uint64_t last;  // inclusive
};

// Ranges of a package of `size` bytes (size > 2 MiB): first byte, small,
// across a chunk border, open-ended, suffix, last byte, end cut to the file.
std::vector<RangeCase> RangeCases(uint64_t size);

// Fetches every case from `url` and checks status 206, Content-Range and the
// exact bytes (as gtest expectations).
void ExpectServesRanges(const std::string& url, const testfarm::PackageFile& package);

// Ranges that must answer 416.
std::vector<std::string> UnsatisfiableRanges(uint64_t size);

}  // namespace testfarm_test
