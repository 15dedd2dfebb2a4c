#include "ui/skin/bm_data_win.h"

#include <new>

#include "ui/skin/skin_module_win.h"

bool ReadBitmapPixels(HBITMAP bitmap, PixelImage* pixels) {
  BITMAP header{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof header, &header) == 0) return false;
  if (header.bmWidth <= 0 || header.bmHeight <= 0) return false;

  PixelImage read;
  try {
    read = PixelImage(header.bmWidth, header.bmHeight, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A 32-bit top-down request gives the same layout for 24-bit resources,
  // 32-bit resources and device bitmaps alike.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = header.bmWidth;
  info.bmiHeader.biHeight = -header.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ScopedWindowDc screen(GetDC(nullptr), WindowDcTraits{nullptr});
  if (!screen) return false;
  const int rows = GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(header.bmHeight), read.pixels.data(), &info,
                             DIB_RGB_COLORS);
  if (rows != header.bmHeight) return false;
  *pixels = std::move(read);
  return true;
}

bool BMData::Load(int id) {
  bitmap_.reset();
  return LoadBitmapHandle(LoadSkinBitmap(id).release());
}

bool BMData::LoadBitmapHandle(HBITMAP bitmap) {
  bitmap_.reset(bitmap);
  if (!bitmap_) return false;  // the previous pixels stay, as the caller may still show them
  pixels_ = PixelImage();
  if (!ReadBitmapPixels(bitmap_.get(), &pixels_)) return false;
  return Loaded();
}
