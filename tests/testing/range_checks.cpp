/*
 * Turns a package size into curl range strings paired with the first and last byte each must
 * return, then fetches them from a mirror and compares the answers with the package's own bytes.
 * Ranges that cannot be satisfied come as plain strings, and the caller checks their status.
 */
#include "tests/testing/range_checks.h"

#include <gtest/gtest.h>

#include "tests/testing/http_fetch.h"

namespace testfarm_test {

std::vector<RangeCase> RangeCases(uint64_t size) {
  const uint64_t mib = testfarm::PackageFile::kChunkSize;
  const std::string last = std::to_string(size - 1);
  // With size 3000000, "-10" means bytes 2999990 to 2999999, and "5-3000100" is cut to end at
  // 2999999.
  return {
      {"0-0", 0, 0},
      {"0-99", 0, 99},
      {std::to_string(mib - 10) + "-" + std::to_string(mib + 9), mib - 10, mib + 9},
      {std::to_string(mib) + "-", mib, size - 1},
      {"-10", size - 10, size - 1},
      {last + "-" + last, size - 1, size - 1},
      {last + "-", size - 1, size - 1},
      {"5-" + std::to_string(size + 100), 5, size - 1},
  };
}

void ExpectServesRanges(const std::string& url, const testfarm::PackageFile& package) {
  const uint64_t size = package.Size();
  for (const RangeCase& range : RangeCases(size)) {
    SCOPED_TRACE("range " + range.curl_range);
    FetchResult result = Fetch({url, range.curl_range});
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, 206);
    EXPECT_EQ(result.content_range, "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                                        std::to_string(size));
    // last is inclusive, hence the + 1: "0-99" is 100 bytes.
    uint64_t length = range.last - range.first + 1;
    ASSERT_EQ(result.body.size(), length);
    EXPECT_TRUE(result.body == package.Bytes(range.first, length));
  }
}

std::vector<std::string> UnsatisfiableRanges(uint64_t size) {
  // The first two start at or past the end; the third ends before it starts.
  return {std::to_string(size) + "-", std::to_string(size + 5) + "-" + std::to_string(size + 10), "10-5"};
}

}  // namespace testfarm_test
