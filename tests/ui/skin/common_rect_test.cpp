/*
 * Checks that a rectangle's width, height and local rectangle stay in step with its edges through
 * construction, Set, Inflate and Deflate. The resize table runs one operation per row and passes
 * the outcome to ExpectEdges, which compares the edges and everything derived from them. A last
 * test fixes which edge points count as inside.
 */
#include "ui/skin/common_rect.h"

#include <gtest/gtest.h>

namespace {

// The derived values are worked out from the expected edges, so a stale cached width or local
// rectangle fails even when the edges are right.
void ExpectEdges(const CommonRect& rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EXPECT_EQ(rect.Rect(), (SkinRect{left, top, right, bottom}));
  EXPECT_EQ(rect.Width(), right - left);
  EXPECT_EQ(rect.Height(), bottom - top);
  EXPECT_EQ(rect.LocalRect(), (SkinRect{0, 0, right - left, bottom - top}));
}

TEST(CommonRectTest, DerivedValuesFollowEveryEdgeChange) {
  CommonRect rect(10, 20, 110, 70);
  ExpectEdges(rect, 10, 20, 110, 70);
  // Set keeps a negative left edge as given; the clamp at zero belongs to Inflate and Deflate.
  rect.Set(-5, 3, 15, 4);
  ExpectEdges(rect, -5, 3, 15, 4);
  CommonRect copy = rect;
  copy.Inflate(1);
  ExpectEdges(rect, -5, 3, 15, 4);  // the copy is independent
  // Left would be -5 - 1 = -6 and is clamped to 0, so the width becomes 16 rather than 22.
  ExpectEdges(copy, 0, 2, 16, 5);
}

struct ResizeCase {
  // Becomes part of the test name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  SkinRect start;
  bool inflate;
  // May be negative, which turns the operation into its opposite.
  int32_t amount;
  SkinRect expected;
};

class CommonRectResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(CommonRectResizeTest, MovesEdgesAndClampsLeftTopAtZero) {
  const ResizeCase& c = GetParam();
  CommonRect rect(c.start);
  if (c.inflate) {
    rect.Inflate(c.amount);
  } else {
    rect.Deflate(c.amount);
  }
  ExpectEdges(rect, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
}

// The clamp applies even when the amount is 0: left and top go from -7 to 0 while right and bottom
// stay at 7. Deflating too far is not corrected either: a 4 x 4 rectangle less 3 a side ends with
// a width and height of -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommonRectResizeTest,
    ::testing::Values(
        ResizeCase{"DeflateInside", {10, 10, 110, 50}, false, 2, {12, 12, 108, 48}},
        ResizeCase{"InflateInside", {10, 10, 110, 50}, true, 5, {5, 5, 115, 55}},
        // At the origin Inflate grows only right and bottom: width and height by 5, not 10.
        ResizeCase{"InflateAtOrigin", {0, 0, 100, 40}, true, 5, {0, 0, 105, 45}},
        ResizeCase{"InflatePastOriginClamps", {3, 4, 50, 60}, true, 5, {0, 0, 55, 65}},
        // A negative deflate is an inflate with the same clamping.
        ResizeCase{"NegativeDeflateClamps", {2, 0, 30, 30}, false, -5, {0, 0, 35, 35}},
        ResizeCase{"NegativeInflateShrinks", {10, 10, 110, 50}, true, -2, {12, 12, 108, 48}},
        ResizeCase{"DeflateByZero", {-7, -7, 7, 7}, false, 0, {0, 0, 7, 7}},
        ResizeCase{"DeflatePastEmpty", {0, 0, 4, 4}, false, 3, {3, 3, 1, 1}}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// Contains includes the right and bottom edges, so this rectangle accepts 21 columns, 10 to 30,
// although Width() is 20.
TEST(CommonRectTest, ContainsCountsRightAndBottomEdges) {
  CommonRect rect(10, 20, 30, 40);
  EXPECT_TRUE(rect.Contains(10, 20));
  EXPECT_TRUE(rect.Contains(30, 40));
  EXPECT_FALSE(rect.Contains(31, 40));
  EXPECT_FALSE(rect.Contains(30, 41));
  EXPECT_FALSE(rect.Contains(9, 25));
  EXPECT_FALSE(rect.Contains(15, 19));
}

}  // namespace
