#pragma once
// A skin picture held twice: as a bitmap handle for blitting and as a 32-bit
// pixel buffer (PixelImage layout) for frame composition.
//
// Threads: loaded on the window thread while the window builds its pages;
// afterwards the pixels are only read, by any thread.
#include <cstdint>

#include "common/system/win_handles.h"
#include "ui/skin/pixel_image.h"

class BMData {
 public:
  BMData() = default;
  virtual ~BMData() = default;
  BMData(const BMData&) = delete;
  BMData& operator=(const BMData&) = delete;

  // Loads bitmap resource `id` of the skin module and reads its pixels.
  // Releases the picture held before. False when the bitmap does not exist
  // or its pixels cannot be read; the caller goes on with an empty picture.
  bool Load(int id);

  // As Load, for a bitmap made elsewhere; takes ownership of `bitmap`.
  bool LoadBitmapHandle(HBITMAP bitmap);

  HBITMAP Bitmap() const { return bitmap_.get(); }
  int32_t Width() const { return pixels_.width; }
  int32_t Height() const { return pixels_.height; }
  const PixelImage& Pixels() const { return pixels_; }
  bool Loaded() const { return bitmap_.valid() && !pixels_.Empty(); }

 private:
  ScopedBitmap bitmap_;
  PixelImage pixels_;
};

// Reads any bitmap as 32-bit top-down pixels (B, G, R, X), whatever its own
// depth. False when the bitmap cannot be read.
bool ReadBitmapPixels(HBITMAP bitmap, PixelImage* pixels);
