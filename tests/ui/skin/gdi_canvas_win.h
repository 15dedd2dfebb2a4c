#pragma once
// A drawing surface for GDI tests: a memory DC with a 32-bit top-down DIB
// section selected, whose pixels the test reads directly (0xXXRRGGBB), and
// solid pictures made in the test (the program's artwork need not be linked).
#include <cstdint>

#include "common/system/win_handles.h"
#include "ui/skin/skin_colour.h"

class GdiCanvas {
 public:
  GdiCanvas(int width, int height, Pixel background = 0x00FFFFFF) : width_(width), height_(height) {
    dc_.reset(CreateCompatibleDC(nullptr));
    bitmap_.reset(MakeDibSection(width, height, &bits_));
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    Fill(background);
  }
  ~GdiCanvas() { SelectObject(dc_.get(), previous_); }
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

  // The colour part of the pixel at (x, y), after GDI finished drawing.
  Pixel At(int x, int y) const {
    GdiFlush();
    return bits_[static_cast<size_t>(y) * width_ + x] & 0x00FFFFFF;
  }
  void Fill(Pixel value) {
    GdiFlush();
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = value;
  }
  // Pixels in the rectangle that differ from `background`.
  int CountOtherThan(Pixel background, int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += At(x, y) != background ? 1 : 0;
    }
    return count;
  }

  // A 32-bit top-down DIB section; `bits` receives its pixels.
  static HBITMAP MakeDibSection(int width, int height, uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<uint32_t*>(pixels);
    return bitmap;
  }

  // A picture of one colour, like the skin's flat button faces.
  static ScopedBitmap SolidPicture(int width, int height, Pixel colour) {
    uint32_t* bits = nullptr;
    ScopedBitmap bitmap(MakeDibSection(width, height, &bits));
    if (bits != nullptr) {
      for (int i = 0; i < width * height; ++i) bits[i] = colour;
    }
    return bitmap;
  }

 private:
  int width_;
  int height_;
  ScopedMemoryDc dc_;
  ScopedBitmap bitmap_;
  uint32_t* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};
