#include "ui/skin/pixel_image.h"

#include <algorithm>

namespace {

constexpr Pixel kColourBits = 0x00FFFFFF;

// Copies the part of `source` that lands inside `frame` and `within` (frame
// coordinates), pixel by pixel through `keep` (which says whether a source
// pixel is drawn).
template <typename Keep>
void CopyClipped(FrameBuffer* frame, const PixelImage& source, int32_t x, int32_t y, const SkinRect& within, Keep keep) {
  const int32_t first_column = std::max({0, -x, within.left - x});
  const int32_t last_column = std::min({source.width, frame->width - x, within.right - x});  // exclusive
  const int32_t first_row = std::max({0, -y, within.top - y});
  const int32_t last_row = std::min({source.height, frame->height - y, within.bottom - y});
  if (first_column >= last_column) return;
  const auto count = static_cast<std::size_t>(last_column - first_column);
  // Row by row through plain pointers: a whole page is a quarter of a
  // million pixels, copied at every change of page.
  for (int32_t j = first_row; j < last_row; ++j) {
    const Pixel* from = &source.pixels[static_cast<std::size_t>(j) * source.width + first_column];
    Pixel* to = &frame->pixels[static_cast<std::size_t>(y + j) * frame->width + x + first_column];
    for (std::size_t i = 0; i < count; ++i) {
      if (keep(from[i])) to[i] = from[i] & kColourBits;
    }
  }
}

SkinRect WholeFrame(const FrameBuffer& frame) { return SkinRect{0, 0, frame.width, frame.height}; }

uint32_t MixChannel(uint8_t from_a, uint8_t from_b, double t) {
  return static_cast<uint32_t>((1.0 - t) * from_b + t * from_a);
}

}  // namespace

PixelImage::PixelImage(int32_t width_in, int32_t height_in, Pixel fill)
    : width(std::max(0, width_in)),
      height(std::max(0, height_in)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void FillPixels(FrameBuffer* frame, Pixel value) { std::fill(frame->pixels.begin(), frame->pixels.end(), value); }

void CopyPixels(FrameBuffer* frame, const PixelImage& source, int32_t x, int32_t y) {
  CopyClipped(frame, source, x, y, WholeFrame(*frame), [](Pixel) { return true; });
}

void CopyPixelsWithin(FrameBuffer* frame, const PixelImage& source, const SkinRect& area) {
  CopyClipped(frame, source, 0, 0, area, [](Pixel) { return true; });
}

void CopyPixelsKeyed(FrameBuffer* frame, const PixelImage& source, int32_t x, int32_t y) {
  CopyClipped(frame, source, x, y, WholeFrame(*frame), [](Pixel pixel) { return pixel != kKeyPixel; });
}

Pixel BlendColour(Pixel a, Pixel b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const uint32_t red = MixChannel(PixelRed(a), PixelRed(b), t);
  const uint32_t green = MixChannel(PixelGreen(a), PixelGreen(b), t);
  const uint32_t blue = MixChannel(PixelBlue(a), PixelBlue(b), t);
  return red << 16 | green << 8 | blue;
}
