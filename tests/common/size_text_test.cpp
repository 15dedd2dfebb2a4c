/*
 * Checks the text made from byte counts and speeds, in narrow and wide strings.
 */
#include "common/text/size_text.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
  uint64_t bytes;
  const char* text;
};

// The unit changes just above 1,024 and just above 1,048,576 bytes.
const SizeCase kSizeCases[] = {
    {0, "0Byte"},
    {1, "1Byte"},
    {1023, "1023Byte"},
    {1024, "1024Byte"},
    {1025, "1.00KB"},
    {1536, "1.50KB"},
    {10240, "10.00KB"},
    {1048575, "1024.00KB"},
    {1048576, "1024.00KB"},
    {1048577, "1.00MB"},
    {1572864, "1.50MB"},
    {157286400, "150.00MB"},
    {4294967295u, "4096.00MB"},
    {5368709120ull, "5120.00MB"},
};

// 1,048,575 / 1,024 is 1023.999, which two decimals round to 1024.00KB, the same text as for
// 1,048,576. MB is the largest unit here, so 5,368,709,120 bytes stay 5120.00MB.
TEST(SizeTextTest, UnitsAndBoundaries) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(SizeText(c.bytes), c.text);
    std::string narrow = c.text;
    EXPECT_EQ(SizeTextW(c.bytes), std::wstring(narrow.begin(), narrow.end()));
  }
}

TEST(SizeTextTest, SpeedTextAppendsPerSecond) {
  EXPECT_EQ(SpeedText(0), "0Byte/s");
  EXPECT_EQ(SpeedText(2097152), "2.00MB/s");
  EXPECT_EQ(SpeedTextW(1536), L"1.50KB/s");
}

}  // namespace
