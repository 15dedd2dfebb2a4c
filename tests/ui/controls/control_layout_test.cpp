/*
 * Checks the geometry and state rules of custom-drawn controls by plain calculation, without a
 * window. Tables of cases cover the progress fill and the top of static text, and single tests
 * cover progress bars, two-colour buttons, relative rectangles and the hover font. Rectangles are
 * given as left, top, right, bottom, so a width is always right minus left.
 */
#include "ui/controls/control_layout.h"

#include <gtest/gtest.h>

namespace {

// One progress state: the range, the position in it, the pixels available inside the border and
// the pixels that should be filled.
struct FillCase {
  int32_t minimum;
  int32_t maximum;
  int32_t position;
  int32_t inner_width;
  int32_t expected;
};

class ProgressFillWidthTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ProgressFillWidthTest, ScalesPositionToTheInnerWidth) {
  const FillCase& c = GetParam();
  EXPECT_EQ(ProgressFillWidth(c.minimum, c.maximum, c.position, c.inner_width), c.expected);
}

// The result is (position - minimum) * width / (maximum - minimum), rounded down: 999 of 1000 over
// 600 pixels is 599.4 and gives 599. A position outside the range is held at its nearer end, and
// an empty range gives 0 where the division would have a zero divisor.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressFillWidthTest,
                         ::testing::Values(FillCase{0, 100, 0, 602, 0},       // empty
                                           FillCase{0, 100, 50, 602, 301},    // half
                                           FillCase{0, 100, 33, 602, 198},    // 198.66 truncated
                                           FillCase{0, 100, 100, 602, 602},   // full
                                           FillCase{0, 100, 150, 602, 602},   // past the end stays in the bar
                                           FillCase{0, 100, -20, 602, 0},     // before the start
                                           FillCase{10, 20, 15, 100, 50},     // a range that does not start at 0
                                           FillCase{0, 1000, 999, 600, 599},
                                           FillCase{50, 50, 50, 602, 0},      // empty range: nothing defined to fill
                                           FillCase{0, 100, 50, 0, 0}));

// The bar is 604 wide; a border of 2 on both sides leaves 600. Half of that is 300, so filled ends
// and rest begins at 12 + 300 = 312.
TEST(LayoutProgressTest, BorderFramesTheTrack) {
  const ProgressLayout layout = LayoutProgress(CommonRect(10, 20, 614, 34), 2, 0, 100, 50);
  EXPECT_TRUE(layout.has_border);
  EXPECT_EQ(layout.border, (SkinRect{10, 20, 614, 34}));
  EXPECT_EQ(layout.inner, (SkinRect{12, 22, 612, 32}));
  EXPECT_EQ(layout.fill_width, 300);
  EXPECT_EQ(layout.filled, (SkinRect{12, 22, 312, 32}));
  EXPECT_EQ(layout.rest, (SkinRect{312, 22, 612, 32}));
}

// At full progress rest is not left out but shrinks to zero width at the right edge, 602.
TEST(LayoutProgressTest, WithoutBorderTheTrackIsTheWholeBar) {
  const ProgressLayout layout = LayoutProgress(CommonRect(0, 0, 602, 10), 0, 0, 100, 100);
  EXPECT_FALSE(layout.has_border);
  EXPECT_EQ(layout.inner, (SkinRect{0, 0, 602, 10}));
  EXPECT_EQ(layout.filled, (SkinRect{0, 0, 602, 10}));
  EXPECT_EQ(layout.rest, (SkinRect{602, 0, 602, 10}));
}

// The outer fill comes first in the list and the inner one, 2 pixels smaller on every side,
// second. Painted in the other order, the outer fill would cover the inner.
TEST(ColourButtonFillsTest, OuterThenInsetInner) {
  const auto fills = ColourButtonFills(CommonRect(100, 50, 300, 90), 2, 0x00B5474A, 0x00C15A5D);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, (SkinRect{100, 50, 300, 90}));
  EXPECT_EQ(fills[0].colour, 0x00B5474Au);
  EXPECT_EQ(fills[1].rect, (SkinRect{102, 52, 298, 88}));
  EXPECT_EQ(fills[1].colour, 0x00C15A5Du);
}

// Zero means no fill, so black cannot be asked for with this value. The inner fill keeps its inset
// even when the outer one is skipped.
TEST(ColourButtonFillsTest, ColourZeroSkipsThatFill) {
  const auto outer_only = ColourButtonFills(CommonRect(0, 0, 10, 10), 2, 0x00FF0000, 0);
  ASSERT_EQ(outer_only.size(), 1u);
  EXPECT_EQ(outer_only[0].colour, 0x00FF0000u);
  const auto inner_only = ColourButtonFills(CommonRect(0, 0, 10, 10), 2, 0, 0x0000FF00);
  ASSERT_EQ(inner_only.size(), 1u);
  EXPECT_EQ(inner_only[0].rect, (SkinRect{2, 2, 8, 8}));
  EXPECT_TRUE(ColourButtonFills(CommonRect(0, 0, 10, 10), 2, 0, 0).empty());
}

struct TopCase {
  int32_t measured_height;
  TextFormat format;
  int32_t expected_top;
};

class StaticTextTopTest : public ::testing::TestWithParam<TopCase> {};

TEST_P(StaticTextTopTest, CentresOnlyEditControlTextThatIsLower) {
  const TopCase& c = GetParam();
  // The control runs from 40 to 100, so it is 60 high and every expected top counts from 40. A
  // text of 21 leaves 39, half of which is 19, giving 59.
  EXPECT_EQ(StaticTextTop(SkinRect{0, 40, 300, 100}, c.measured_height, c.format), c.expected_top);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticTextTopTest,
                         ::testing::Values(TopCase{20, kFormatMessage, 60},   // (60 - 20) / 2 = 20 down
                                           TopCase{21, kFormatMessage, 59},   // integer division
                                           TopCase{60, kFormatMessage, 40},   // fills the control
                                           TopCase{90, kFormatMessage, 40},   // taller: drawn from the top
                                           TopCase{20, kFormatWrapped, 40},   // no DT_EDITCONTROL
                                           TopCase{20, kFormatCentredLine, 40}));

// RelativeEdges takes offsets for all four edges, so the right one is 100 + 119 = 219. RelativeBox
// takes a position and a size: left 100 + 121 = 221, right 221 + 14 = 235.
TEST(RelativeRectTest, EdgesAndBoxesAreRelativeToTheControl) {
  const CommonRect control(100, 200, 300, 260);
  EXPECT_EQ(RelativeEdges(control, 0, 0, 119, 26), (SkinRect{100, 200, 219, 226}));
  EXPECT_EQ(RelativeBox(control, 121, 9, 14, 8), (SkinRect{221, 209, 235, 217}));
}

TEST(ShowsHoverFontTest, OnlyWhileHoveredOrPressed) {
  EXPECT_FALSE(ShowsHoverFont(ControlState::Normal));
  EXPECT_TRUE(ShowsHoverFont(ControlState::Hover));
  EXPECT_TRUE(ShowsHoverFont(ControlState::Pressed));
  EXPECT_FALSE(ShowsHoverFont(ControlState::Disabled));
}

}  // namespace
