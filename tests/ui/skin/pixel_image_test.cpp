/*
 * Checks colour blending and the copying of pictures into a frame, with pixels held as 0x00RRGGBB
 * values in rows from the top. Small pictures with numbered pixels are copied into small frames
 * and the complete pixel list is compared, so a write to the wrong place is caught too. The copies
 * clear the fourth byte, clip whatever falls outside the frame and, in the keyed form, leave the
 * frame unchanged where the source holds the key.
 */
#include "ui/skin/pixel_image.h"

#include <gtest/gtest.h>

namespace {

struct BlendCase {
  Pixel a;
  Pixel b;
  // The weight of a; b gets 1 - t.
  double t;
  Pixel expected;
};

class BlendColourTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendColourTest, MixesChannelsWithTruncation) {
  const BlendCase& c = GetParam();
  EXPECT_EQ(BlendColour(c.a, c.b, c.t), c.expected) << std::hex << c.a << " " << c.b << " t=" << c.t;
}

// In the 0.25 row red is 255 * 0.25 = 63.75, cut to 0x3F, and blue is 255 * 0.75 = 191.25, cut to
// 0xBF.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendColourTest,
    ::testing::Values(BlendCase{0x00102030, 0x00A0B0C0, 0.0, 0x00A0B0C0},  // t = 0 gives b
                      BlendCase{0x00102030, 0x00A0B0C0, 1.0, 0x00102030},  // t = 1 gives a
                      // 0.5 * 255 = 127.5 is truncated to 127 in every channel.
                      BlendCase{0x00000000, 0x00FFFFFF, 0.5, 0x007F7F7F},
                      BlendCase{0x00FF0000, 0x000000FF, 0.25, 0x003F00BF},
                      // The fourth bytes of the inputs never reach the result.
                      BlendCase{0xFF000000, 0xAA000000, 0.5, 0x00000000},
                      // Slightly out-of-range t from rounding stays within the two colours.
                      BlendCase{0x00102030, 0x00A0B0C0, 1.0000001, 0x00102030},
                      BlendCase{0x00102030, 0x00A0B0C0, -0.0000001, 0x00A0B0C0}));

// The list replaces the pixels made by the constructor and its length is not checked, so it must
// hold exactly width * height values.
PixelImage Picture(int32_t width, int32_t height, std::initializer_list<Pixel> pixels) {
  PixelImage image(width, height);
  image.pixels.assign(pixels);
  return image;
}

TEST(CopyPixelsTest, CopiesColourBytesAtThePosition) {
  FrameBuffer frame(4, 3, 0xEEEEEEEE);
  CopyPixels(&frame, Picture(2, 2, {0xFF112233, 0x00445566, 0x80778899, 0x0042237E}), 1, 1);
  // Written pixels lose their fourth byte, while those around the picture keep all four bytes of
  // the fill.
  const std::vector<Pixel> expected = {
      0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE,  //
      0xEEEEEEEE, 0x00112233, 0x00445566, 0xEEEEEEEE,  //
      0xEEEEEEEE, 0x00778899, 0x0042237E, 0xEEEEEEEE,  //
  };
  EXPECT_EQ(frame.pixels, expected);
}

TEST(CopyPixelsTest, WithinCopiesTheAreaAloneAndStaysInTheFrame) {
  const PixelImage source = Picture(3, 3, {0xFF000001, 2, 3, 4, 5, 6, 7, 8, 9});
  FrameBuffer frame(3, 3, 0);
  // The area applies to frame and picture at the same coordinates, with right and bottom excluded:
  // columns 1 and 2 of rows 0 and 1 hold 2, 3, 5 and 6.
  CopyPixelsWithin(&frame, source, SkinRect{1, 0, 3, 2});
  EXPECT_EQ(frame.pixels, (std::vector<Pixel>{0, 2, 3, 0, 5, 6, 0, 0, 0}));
  // An area reaching out of the frame and the picture copies their common part.
  FrameBuffer wide(4, 2, 0);
  CopyPixelsWithin(&wide, source, SkinRect{-2, -2, 9, 9});
  // A 4 x 2 frame and a 3 x 3 picture share 3 x 2 pixels, so column 3 stays 0 and the picture's
  // last row is dropped.
  EXPECT_EQ(wide.pixels, (std::vector<Pixel>{1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(CopyPixelsTest, KeyedCopySkipsExactlyTheKeyValue) {
  FrameBuffer frame(3, 1, 0x00ABCDEF);
  // The key itself is skipped; the key with another fourth byte is a colour.
  CopyPixelsKeyed(&frame, Picture(3, 1, {0x0042237E, 0xFF42237E, 0x0042237F}), 0, 0);
  // The comparison uses all 32 bits and comes before the fourth byte is cleared. The second pixel
  // is therefore copied and ends up in the frame equal to the key.
  EXPECT_EQ(frame.pixels, (std::vector<Pixel>{0x00ABCDEF, 0x0042237E, 0x0042237F}));
}

TEST(CopyPixelsTest, KeyedLayersOverAKeyFilledFrame) {
  FrameBuffer frame(2, 1, 0);
  // Filling writes the key itself, which stays wherever no layer covers it.
  FillPixels(&frame, kKeyPixel);
  CopyPixelsKeyed(&frame, Picture(1, 1, {0x00010203}), 1, 0);
  EXPECT_EQ(frame.pixels, (std::vector<Pixel>{kKeyPixel, 0x00010203}));
}

TEST(CopyPixelsTest, LeavesOutThePartsOutsideTheFrame) {
  const PixelImage source = Picture(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  FrameBuffer top_left(2, 2, 0);
  CopyPixels(&top_left, source, -1, -1);
  // Frame pixel (0, 0) takes source pixel (1, 1), which is 5.
  EXPECT_EQ(top_left.pixels, (std::vector<Pixel>{5, 6, 8, 9}));

  FrameBuffer bottom_right(2, 2, 0);
  CopyPixelsKeyed(&bottom_right, source, 1, 1);
  EXPECT_EQ(bottom_right.pixels, (std::vector<Pixel>{0, 0, 0, 1}));

  FrameBuffer beside(2, 2, 0);
  // Both copies miss entirely: x = 5 is past the width of 2, and three rows starting at -3 end
  // just above row 0.
  CopyPixels(&beside, source, 5, 0);
  CopyPixels(&beside, source, 0, -3);
  EXPECT_EQ(beside.pixels, (std::vector<Pixel>{0, 0, 0, 0}));
}

TEST(PixelImageTest, IsRowMajorTopToBottom) {
  PixelImage image(3, 2, 7);
  image.At(2, 1) = 9;
  // Row 1, column 2 of a picture 3 wide is index 1 * 3 + 2 = 5.
  EXPECT_EQ(image.pixels[5], 9u);
  EXPECT_TRUE(image.Contains(2, 1));
  EXPECT_FALSE(image.Contains(3, 1));
  // A negative size gives an empty picture.
  EXPECT_TRUE(PixelImage(-1, 5).Empty());
}

}  // namespace
