/*
 * Checks the GDI side of the skin: loading bitmaps into pixel arrays, fills, blits, text, fonts
 * and the publishing of a finished frame. Drawing goes to a GdiCanvas, a memory DC whose pixels
 * can be read back, so no window is needed. The skin module is process-wide state that has to be
 * set before bitmaps are loaded by number. Font checks compare with the resolution reported at run
 * time instead of assuming one.
 */
#include <gtest/gtest.h>

#include "tests/ui/skin/gdi_canvas_win.h"
#include "ui/skin/bm_data_win.h"
#include "ui/skin/publish_frame_win.h"
#include "ui/skin/skin_draw_win.h"
#include "ui/skin/skin_metrics.h"
#include "ui/skin/skin_module_win.h"

namespace {

constexpr Pixel kWhite = 0x00FFFFFF;

// A 24-bit picture like the skin's resources, made with known pixels.
ScopedBitmap TwentyFourBitPicture(int width, int height, const std::vector<Pixel>& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from top to bottom, so row y starts at y * stride.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Rows of a DIB are padded to a multiple of 4 bytes: 3 pixels need 9 bytes and occupy 12.
  const int stride = (width * 3 + 3) & ~3;
  auto* bytes = static_cast<uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Pixel p = pixels[y * width + x];
      uint8_t* at = bytes + y * stride + x * 3;
      // 24-bit DIBs store blue first, then green, then red.
      at[0] = PixelBlue(p);
      at[1] = PixelGreen(p);
      at[2] = PixelRed(p);
    }
  }
  return bitmap;
}

TEST(BMDataTest, ReadsAPictureAsTopDownPixels) {
  const std::vector<Pixel> pixels = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF, 0x0042237E};
  BMData picture;
  // release() ends this test's ownership of the bitmap, so nothing here deletes it.
  ASSERT_TRUE(picture.LoadBitmapHandle(TwentyFourBitPicture(3, 2, pixels).release()));
  EXPECT_TRUE(picture.Loaded());
  EXPECT_NE(picture.Bitmap(), nullptr);
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  ASSERT_EQ(picture.Pixels().pixels.size(), 6u);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Only the colour is compared; the resource test below also checks the fourth byte.
    EXPECT_EQ(picture.Pixels().pixels[i] & 0x00FFFFFF, pixels[i]) << i;
  }
}

TEST(BMDataTest, LoadsABitmapResourceOfTheSkinModule) {
  // Load looks for resources in this module, so it has to be set first.
  SetSkinModule(GetModuleHandleW(nullptr));
  BMData picture;
  ASSERT_TRUE(picture.Load(900));
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  const std::vector<Pixel> expected = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF, 0x0042237E};
  ASSERT_EQ(picture.Pixels().pixels.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The fourth byte is zero, so the colour key compares equal as a whole.
    EXPECT_EQ(picture.Pixels().pixels[i], expected[i]) << i;
  }

  // Reloading replaces the picture; a failed load drops the handle.
  EXPECT_FALSE(picture.Load(9998));
  EXPECT_EQ(picture.Bitmap(), nullptr);

  // Kept as a plain handle because later calls return the same one; a ScopedBitmap here would
  // delete it under them. LoadSkinBitmap gives a separate handle for the caller to own.
  HBITMAP kept = KeptSkinBitmap(900);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(KeptSkinBitmap(900), kept);  // loaded once, shared
  ScopedBitmap fresh = LoadSkinBitmap(900);
  EXPECT_TRUE(fresh);
  EXPECT_NE(fresh.get(), kept);  // a new handle on every load
}

TEST(BMDataTest, MissingResourceLeavesAnEmptyPicture) {
  BMData picture;
  EXPECT_FALSE(picture.Load(9999));  // the test program has no bitmap resources
  EXPECT_EQ(picture.Bitmap(), nullptr);
  EXPECT_FALSE(picture.Loaded());
  EXPECT_FALSE(LoadSkinBitmap(9999));
  EXPECT_EQ(KeptSkinBitmap(9999), nullptr);
}

TEST(SkinDrawTest, FillSolidUsesTheColourReference) {
  GdiCanvas canvas(20, 10, kWhite);
  // MakeColorRef takes red, green, blue. A COLORREF keeps red in its low byte, whereas the canvas
  // reads back 0x00RRGGBB.
  FillSolidRect(canvas.dc(), RECT{2, 2, 8, 6}, MakeColorRef(0x4A, 0x47, 0xB5));
  EXPECT_EQ(canvas.At(2, 2), 0x004A47B5u);
  EXPECT_EQ(canvas.At(7, 5), 0x004A47B5u);
  EXPECT_EQ(canvas.At(8, 5), kWhite);  // right and bottom edges are not filled
  EXPECT_EQ(canvas.At(7, 6), kWhite);
}

TEST(SkinDrawTest, BlitCopiesOneToOneAndRefusesNullHandles) {
  GdiCanvas canvas(30, 30, kWhite);
  ScopedBitmap picture = GdiCanvas::SolidPicture(10, 10, 0x00FF0000);
  // 1 means refused and 0 means drawn, so the result must not be read as a boolean success.
  EXPECT_EQ(BlitBitmapAt(nullptr, picture.get(), 0, 0, 10, 10), 1);
  EXPECT_EQ(BlitBitmapAt(canvas.dc(), nullptr, 0, 0, 10, 10), 1);
  EXPECT_EQ(canvas.CountOtherThan(kWhite, 0, 0, 30, 30), 0);

  EXPECT_EQ(BlitBitmapAt(canvas.dc(), picture.get(), 5, 5, 4, 3), 0);
  EXPECT_EQ(canvas.At(5, 5), 0x00FF0000u);
  // The last pixel copied: 5 + 4 - 1 = 8 across and 5 + 3 - 1 = 7 down.
  EXPECT_EQ(canvas.At(8, 7), 0x00FF0000u);
  EXPECT_EQ(canvas.CountOtherThan(kWhite, 0, 0, 30, 30), 12);  // 4 x 3, no stretching
}

TEST(SkinDrawTest, TextIsDrawnTransparentlyAndEmptyTextDrawsNothing) {
  GdiCanvas canvas(120, 30, kWhite);
  ScopedFont font = MakeSkinFont(nullptr, 14, L"Arial");
  ASSERT_TRUE(font);
  DrawSkinText(canvas.dc(), nullptr, L"", RECT{0, 0, 120, 30}, kFormatCentredLine, 0, font.get());
  EXPECT_EQ(canvas.CountOtherThan(kWhite, 0, 0, 120, 30), 0);
  DrawSkinText(canvas.dc(), nullptr, L"Install", RECT{0, 0, 120, 30}, kFormatCentredLine, 0, font.get());
  // Glyph shapes depend on the installed fonts, so the test asks only whether something was drawn.
  EXPECT_GT(canvas.CountOtherThan(kWhite, 0, 0, 120, 30), 0);
  // The background mode stays changed in the DC after the call.
  EXPECT_EQ(GetBkMode(canvas.dc()), TRANSPARENT);
}

TEST(SkinDrawTest, FontsFollowTheDisplayResolution) {
  const int dpi = WindowDpiY(nullptr);
  ScopedFont link = MakeSkinFont(nullptr, 14, L"ArialMT", FW_NORMAL, true);
  LOGFONTW described{};
  // GetObjectW returns the font as it was requested, not the one GDI substitutes, so the named
  // faces need not be installed.
  ASSERT_NE(GetObjectW(link.get(), sizeof described, &described), 0);
  EXPECT_EQ(described.lfHeight, FontHeightForPixels(14, dpi));
  // A negative height asks for character height rather than cell height. At 96 dpi this is -14, at
  // 120 dpi 17.5 is rounded and gives -18.
  EXPECT_EQ(described.lfHeight, -MulDiv(14, dpi, 96));
  EXPECT_EQ(described.lfWeight, FW_NORMAL);
  EXPECT_EQ(described.lfUnderline, 1);
  EXPECT_STREQ(described.lfFaceName, L"ArialMT");

  ScopedFont large = MakeSkinFontInPoints(nullptr, 22, L"\u5fae\u8f6f\u96c5\u9ed1", FW_BOLD);
  ASSERT_NE(GetObjectW(large.get(), sizeof described, &described), 0);
  EXPECT_EQ(described.lfHeight, FontHeightForPoints(22, dpi));
  EXPECT_EQ(described.lfWeight, FW_BOLD);
  EXPECT_EQ(described.lfUnderline, 0);

  ScopedFont long_face = MakeSkinFont(nullptr, 12, std::wstring(40, L'x'));
  ASSERT_NE(GetObjectW(long_face.get(), sizeof described, &described), 0);
  // lfFaceName holds 32 characters including the terminator, so a name of 40 is cut to 31.
  EXPECT_EQ(std::wstring(described.lfFaceName), std::wstring(31, L'x'));
}

TEST(PublishFrameTest, FramePixelsThenControlsReachTheTarget) {
  FrameBuffer frame(40, 20, 0x00102030);
  frame.At(0, 0) = 0xFF405060;  // the fourth byte never shows
  GdiCanvas canvas(40, 20, kWhite);
  bool drew = false;
  // The callback receives the memory DC with the frame already in it, so controls are drawn over
  // the frame before the result reaches the target.
  ASSERT_TRUE(ComposeFrame(canvas.dc(), frame, [&](HDC memory) {
    drew = true;
    FillSolidRect(memory, RECT{10, 5, 20, 10}, MakeColorRef(0xFF, 0, 0));
  }));
  EXPECT_TRUE(drew);
  EXPECT_EQ(canvas.At(0, 0), 0x00405060u);
  EXPECT_EQ(canvas.At(39, 19), 0x00102030u);
  EXPECT_EQ(canvas.At(10, 5), 0x00FF0000u);
  // Just outside the excluded right and bottom edges of the red rectangle, so the frame still
  // shows.
  EXPECT_EQ(canvas.At(20, 10), 0x00102030u);
  // An empty frame and a null target are both refused with false.
  EXPECT_FALSE(ComposeFrame(canvas.dc(), FrameBuffer(), nullptr));
  EXPECT_FALSE(ComposeFrame(nullptr, frame, nullptr));
}

TEST(SkinRectConversionTest, RoundTrips) {
  const SkinRect rect{-3, 4, 50, 60};
  const RECT win = ToWinRect(rect);
  // Two edges are checked directly, because a swap made in both directions would cancel out in the
  // round trip.
  EXPECT_EQ(win.left, -3);
  EXPECT_EQ(win.bottom, 60);
  EXPECT_EQ(FromWinRect(win), rect);
}

}  // namespace
