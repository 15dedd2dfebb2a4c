/*
 * Checks the conversion of font sizes into negative GDI heights, from pixels at 96 dpi and from
 * points at 72 to the inch, and the rounding division with the rules of MulDiv.
 */
#include "ui/skin/skin_metrics.h"

#include <gtest/gtest.h>

namespace {

struct FontCase {
  int32_t size;
  int32_t dpi;
  int32_t pixel_height;
  int32_t point_height;
};

class FontHeightTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontHeightTest, ScalesAndRoundsLikeMulDiv) {
  const FontCase& c = GetParam();
  EXPECT_EQ(FontHeightForPixels(c.size, c.dpi), c.pixel_height);
  EXPECT_EQ(FontHeightForPoints(c.size, c.dpi), c.point_height);
}

// For size 14 at 120 dpi, pixels give 14 * 120 / 96 = 17.5, so -18, and points give 14 * 120 / 72
// = 23.33, so -23.
INSTANTIATE_TEST_SUITE_P(Cases, FontHeightTest,
                         ::testing::Values(FontCase{14, 96, -14, -19},  // 14 * 96 / 72 = 18.67
                                           FontCase{14, 120, -18, -23},  // 17.5 rounds away from zero
                                           FontCase{11, 144, -17, -22},  // 16.5
                                           FontCase{22, 96, -22, -29},   // the large font: 29.33
                                           FontCase{20, 192, -40, -53}));

TEST(MulDivRoundedTest, RoundsHalfAwayFromZeroAndRefusesZeroDivisor) {
  EXPECT_EQ(MulDivRounded(1, 1, 2), 1);
  EXPECT_EQ(MulDivRounded(-1, 1, 2), -1);
  EXPECT_EQ(MulDivRounded(3, 1, -2), -2);
  // The product 6,000,000,000 does not fit in 32 bits, although the quotient does.
  EXPECT_EQ(MulDivRounded(2000000000, 3, 4), 1500000000);  // 64-bit intermediate
  // A zero divisor returns -1, which is also a valid quotient, as the second check shows; callers
  // cannot tell the two apart by the result.
  EXPECT_EQ(MulDivRounded(5, 5, 0), -1);
}

}  // namespace
