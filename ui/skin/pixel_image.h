#pragma once
// 32-bit pixel pictures in memory and the helpers that compose animation
// frames from them with plain loops (no per-pixel GDI calls).
//
// Layout: rows top to bottom, one Pixel (0xXXRRGGBB, memory order B, G, R,
// X) per pixel, exactly what a 32-bit top-down DIB holds. A skin picture
// (BMData) and a window-sized frame use the same type.
//
// Threads: plain values; a thread composes only into a frame it owns (see
// FrameHandOver for passing frames between threads).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/skin/skin_colour.h"
#include "ui/skin/skin_rect.h"

struct PixelImage {
  PixelImage() = default;
  PixelImage(int32_t width, int32_t height, Pixel fill = 0);

  bool Empty() const { return pixels.empty(); }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Pixel& At(int32_t x, int32_t y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Pixel At(int32_t x, int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  int32_t width = 0;
  int32_t height = 0;
  std::vector<Pixel> pixels;
};

// A window-sized picture that a page composes and hands to the painter.
using FrameBuffer = PixelImage;

// The colour key of layered pictures: R 66, G 35, B 126 with a zero fourth
// byte. Only this exact 32-bit value is transparent.
constexpr Pixel kKeyPixel = 0x0042237E;

// Every pixel of `frame` becomes `value` (e.g. kKeyPixel before keyed layers).
void FillPixels(FrameBuffer* frame, Pixel value);

// Copies `source` into `frame` with its top-left corner at (x, y). Each copied
// pixel keeps its R, G, B and gets a zero fourth byte. The parts of the
// picture that fall outside the frame are left out.
void CopyPixels(FrameBuffer* frame, const PixelImage& source, int32_t x, int32_t y);

// As CopyPixels with the source's top-left corner at the frame's, within
// `area` of the frame alone: a page's background put back behind a part
// that is made again.
void CopyPixelsWithin(FrameBuffer* frame, const PixelImage& source, const SkinRect& area);

// As CopyPixels, but source pixels equal to kKeyPixel are skipped. A pixel
// that differs from the key only in its fourth byte is copied.
void CopyPixelsKeyed(FrameBuffer* frame, const PixelImage& source, int32_t x, int32_t y);

// Mixes two pixels channel by channel: (1 - t) * b + t * a, truncated, so
// t = 0 gives b and t = 1 gives a. The result has a zero fourth byte. t is
// taken into [0, 1] first (fractional distances may stray by rounding).
Pixel BlendColour(Pixel a, Pixel b, double t);
