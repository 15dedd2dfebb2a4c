// The drop shadow's picture for the setup window's 622 x 405 owner with the
// program's style, sampled at exact points, plus the solid core that shows
// when the shadow is shifted, shaped owners, and odd styles that must never
// write outside the picture.
#include "ui/dialogs/shadow_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kOwnerWidth = 622;
constexpr int kOwnerHeight = 405;

class ShadowPicture {
 public:
  ShadowPicture(const ShadowStyle& style, int owner_width, int owner_height, const std::vector<RowSpan>& rows)
      : width_(ShadowWidth(style, owner_width)),
        height_(ShadowHeight(style, owner_height)),
        pixels_(static_cast<size_t>(width_) * height_, 0) {
    RenderShadow(style, owner_width, owner_height, rows, pixels_.data());
  }
  explicit ShadowPicture(const ShadowStyle& style = ShadowStyle())
      : ShadowPicture(style, kOwnerWidth, kOwnerHeight, RectangleOwnerRows(kOwnerWidth, kOwnerHeight)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows counted from the top; the buffer is bottom-up.
  uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x]; }
  int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

TEST(ShadowRasterTest, PremultipliesTheColourReference) {
  EXPECT_EQ(PremultiplyColour(0x323232, 30), 0x050505u);
  EXPECT_EQ(PremultiplyColour(0x323232, 255), 0x323232u);
  EXPECT_EQ(PremultiplyColour(0x323232, 0), 0u);
  // A colour reference is 0x00BBGGRR; the pixel is 0x00RRGGBB.
  EXPECT_EQ(PremultiplyColour(0x0000FF, 255), 0xFF0000u);
  EXPECT_EQ(PremultiplyColour(0xFF0000, 128), 0x000080u);
  EXPECT_EQ(ShadowPixel(0x323232, 29), 0x1D050505u);
}

TEST(ShadowRasterTest, PictureIsTheOwnerGrownBySizeOnEachSide) {
  const ShadowPicture picture;
  EXPECT_EQ(picture.width(), 682);
  EXPECT_EQ(picture.height(), 465);
}

TEST(ShadowRasterTest, AreaUnderTheOwnerIsFullyTransparent) {
  const ShadowPicture picture;
  int covered = 0;
  for (int y = 30; y < 30 + kOwnerHeight; ++y) {
    for (int x = 30; x < 30 + kOwnerWidth; ++x) covered += picture.Pixel(x, y) != 0 ? 1 : 0;
  }
  EXPECT_EQ(covered, 0);
}

TEST(ShadowRasterTest, SoftEdgeFallsFromTheOwnerToNothingThirtyPixelsAway) {
  const ShadowPicture picture;
  // alpha = trunc((1 - d / 31) * 30) at distance d from the owner's edge.
  const struct {
    int x, y, alpha;
  } samples[] = {
      {29, 200, 29},   // right beside the left edge
      {15, 200, 15},   // half way
      {0, 200, 0},     // 30 pixels out
      {660, 200, 21},  // 9 pixels right of the right edge
      {681, 200, 0},
      {300, 10, 10},   // 20 pixels above the top edge
      {300, 450, 14},  // 16 pixels below the bottom edge
      {10, 10, 2},     // round corner: 28.3 pixels from the owner's corner
      {5, 25, 5},
      {0, 0, 0},
      {681, 464, 0},
  };
  for (const auto& sample : samples) {
    EXPECT_EQ(picture.Alpha(sample.x, sample.y), sample.alpha) << sample.x << ", " << sample.y;
    EXPECT_EQ(picture.Pixel(sample.x, sample.y), ShadowPixel(0x323232, static_cast<uint8_t>(sample.alpha)))
        << sample.x << ", " << sample.y;
  }
  // Equally dark all around.
  EXPECT_EQ(picture.Alpha(29, 31), picture.Alpha(652, 433));
  EXPECT_EQ(picture.Alpha(340, 29), picture.Alpha(340, 435));
}

TEST(ShadowRasterTest, FadesMonotonicallyAwayFromTheOwner) {
  const ShadowPicture picture;
  for (int x = 29; x > 0; --x) EXPECT_GE(picture.Alpha(x, 232), picture.Alpha(x - 1, 232)) << x;
  for (int y = 29; y > 0; --y) EXPECT_GE(picture.Alpha(341, y), picture.Alpha(341, y - 1)) << y;
  int darkest = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) darkest = std::max(darkest, picture.Alpha(x, y));
  }
  // The kernel's centre (30) lies on the owner's edge, which is cut out.
  EXPECT_EQ(darkest, 29);
}

TEST(ShadowRasterTest, ShiftedShadowShowsItsSolidCoreBesideTheOwner) {
  ShadowStyle style;
  style.y_offset = 10;
  const ShadowPicture picture(style, kOwnerWidth, kOwnerHeight, RectangleOwnerRows(kOwnerWidth, kOwnerHeight));
  // The owner now covers shadow rows 20 .. 424; rows 425 .. 434 are core.
  EXPECT_EQ(picture.Alpha(300, 424), 0);
  EXPECT_EQ(picture.Alpha(300, 425), 30);
  EXPECT_EQ(picture.Alpha(30, 434), 30);
  EXPECT_EQ(picture.Alpha(651, 434), 30);
  EXPECT_EQ(picture.Pixel(300, 430), ShadowPixel(0x323232, 30));
  EXPECT_EQ(picture.Alpha(300, 20), 0);
  // The soft edge stays around the shifted rectangle: 11 and 21 pixels away.
  EXPECT_EQ(picture.Alpha(300, 19), 19);
  EXPECT_EQ(picture.Alpha(300, 455), 9);
}

TEST(ShadowRasterTest, OwnerRowsFollowTheShape) {
  // A 20 x 10 owner: a triangle growing to the right, one empty row, and a
  // row with a hole (holes count as inside).
  auto inside = [](int32_t x, int32_t y) {
    if (y == 4) return false;
    if (y == 5) return x == 3 || x == 15;
    return x <= y * 2;
  };
  const std::vector<RowSpan> rows = OwnerRowsFromShape(20, 10, inside);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].start, 0);
  EXPECT_EQ(rows[0].end, 1);
  EXPECT_EQ(rows[3].end, 7);
  EXPECT_TRUE(rows[4].Empty());
  EXPECT_EQ(rows[4].start, 20);
  EXPECT_EQ(rows[5].start, 3);
  EXPECT_EQ(rows[5].end, 16);
  EXPECT_EQ(rows[9].end, 19);
}

TEST(ShadowRasterTest, ShapedOwnerIsCutOutRowByRow) {
  // A 100 x 60 owner whose top 20 rows are only its left half.
  auto inside = [](int32_t x, int32_t y) { return y >= 20 || x < 50; };
  const std::vector<RowSpan> rows = OwnerRowsFromShape(100, 60, inside);
  const ShadowPicture picture(ShadowStyle(), 100, 60, rows);
  EXPECT_EQ(picture.Alpha(40, 40), 0);   // under the left half
  EXPECT_EQ(picture.Alpha(120, 60), 0);  // under the full lower part
  // In the missing top-right quarter the shadow shows beside both edges.
  EXPECT_EQ(picture.Alpha(80, 40), 29);
  EXPECT_EQ(picture.Alpha(110, 45), 25);
}

TEST(ShadowRasterTest, OddStylesNeverWriteOutsideThePicture) {
  const ShadowStyle styles[] = {
      {30, 30, 0, 0, 0, 0x323232},     {255, 60, 10, 0, 0, 0x000000},  {30, 0, 30, 0, 0, 0x323232},
      {30, 30, -10, 0, 0, 0x323232},   {30, 30, 30, 40, -40, 0xFFFFFF}, {30, 5, 20, -127, 127, 0x323232},
      {200, 127, 127, 127, 127, 0x1},
  };
  constexpr uint32_t kGuard = 0xDEADBEEF;
  for (const ShadowStyle& style : styles) {
    const int width = ShadowWidth(style, 50);
    const int height = ShadowHeight(style, 40);
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    std::vector<uint32_t> buffer(count + 2 * 64, kGuard);
    std::fill(buffer.begin() + 64, buffer.begin() + 64 + count, 0u);
    RenderShadow(style, 50, 40, RectangleOwnerRows(50, 40), buffer.data() + 64);
    for (size_t i = 0; i < 64; ++i) {
      ASSERT_EQ(buffer[i], kGuard) << "before, size " << int{style.size};
      ASSERT_EQ(buffer[64 + count + i], kGuard) << "after, size " << int{style.size};
    }
  }
}

}  // namespace
