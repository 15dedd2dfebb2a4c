/*
 * Copies a window's client area into memory and can store the copy as a BMP file. CaptureClient
 * finds the size and device context and hands them to CaptureDc, which blits into a temporary
 * bitmap and copies its pixels into a Capture. Tests then read single pixels through At or pass
 * the whole Capture to SaveBmp.
 */
#pragma once
// Screenshots for the dialog tests: the client area of a window read into
// 32-bit pixels, and written as a BMP file for people to look at.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "common/system/win_handles.h"
#include "ui/skin/skin_colour.h"

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // top-down 0x00RRGGBB

  Pixel At(int x, int y) const {
    // Valid pixels have their top byte masked off, so this value can never equal a real colour.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;  // no such pixel
    return pixels[static_cast<size_t>(y) * width + x] & 0x00FFFFFF;
  }
};

// Copies width x height pixels at (x, y) of `source`.
inline bool CaptureDc(HDC source, int x, int y, int width, int height, Capture* capture) {
  if (source == nullptr || width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so row 0 of the pixels is the top of the window.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ScopedMemoryDc memory(CreateCompatibleDC(source));
  if (!picture.valid() || !memory.valid() || bits == nullptr) return false;
  HGDIOBJ previous = SelectObject(memory.get(), picture.get());
  const bool copied = BitBlt(memory.get(), 0, 0, width, height, source, x, y, SRCCOPY) != FALSE;
  // GDI may batch drawing calls; the bits must not be read directly until the blit has been
  // carried out.
  GdiFlush();
  capture->width = width;
  capture->height = height;
  const uint32_t* first = static_cast<const uint32_t*>(bits);
  capture->pixels.assign(first, first + static_cast<size_t>(width) * height);
  // A bitmap cannot be deleted while selected into a device context, so the old one goes back
  // before the scoped objects are destroyed.
  SelectObject(memory.get(), previous);
  return copied;
}

inline bool CaptureClient(HWND window, Capture* capture) {
  RECT client{};
  if (!GetClientRect(window, &client)) return false;
  ScopedWindowDc dc(GetDC(window), WindowDcTraits{window});
  return CaptureDc(dc.get(), 0, 0, client.right, client.bottom, capture);
}

// A 24-bit bottom-up BMP.
inline bool SaveBmp(const Capture& capture, const std::wstring& path) {
  // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
  const int row_bytes = (capture.width * 3 + 3) & ~3;
  const uint32_t image_bytes = static_cast<uint32_t>(row_bytes) * capture.height;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + image_bytes;
  header.biSize = sizeof header;
  header.biWidth = capture.width;
  header.biHeight = capture.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = image_bytes;
  std::ofstream out(path.c_str(), std::ios::binary);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  std::vector<char> row(static_cast<size_t>(row_bytes), 0);
  // A positive height in the header means the bottom row is stored first.
  for (int y = capture.height - 1; y >= 0; --y) {
    for (int x = 0; x < capture.width; ++x) {
      const uint32_t pixel = capture.pixels[static_cast<size_t>(y) * capture.width + x];
      // Bytes go out as blue, green, red. The padding at the row's end is never written and stays
      // 0.
      row[x * 3] = static_cast<char>(pixel & 0xFF);
      row[x * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>((pixel >> 16) & 0xFF);
    }
    out.write(row.data(), row_bytes);
  }
  return static_cast<bool>(out);
}
