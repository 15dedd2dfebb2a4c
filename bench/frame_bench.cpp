// norvik-frame-bench: what one frame of the setup window's animated pages
// costs to compose in memory.
//
//   norvik-frame-bench [FRAMES]
//
// Prints one line per page, "<page> <frames> <CPU ms per frame> <% of a core
// at 100 frames/s>" (processor time, so other load on the machine does not
// inflate the figure):
//   page     a whole-page picture copied in (CopyPixels of the background)
//   ring     the download page's progress ring over it
//   ripple   the installing page: ripple and disc step plus frame render
//   compose  the same frames drawn by Compose (only what changed since the
//            frame before), as the window's frame producer draws them
// The pictures are synthetic but of the real sizes (622 x 405 and
// 311 x 311) and about half of the emblem is white, as on the real one.
// The window itself (bitmap upload and BitBlt) is not part of the figure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/window/ring_frame.h"
#include "app/window/ripple_animation.h"
#include "app/window/setup_geometry.h"
#include "ui/skin/pixel_image.h"

namespace {

constexpr int32_t kRingSide = 311;
// The working page repaints every 10 ms.
constexpr double kFramesPerSecond = 100;

// A picture of concentric stripes of `colour` on white.
PixelImage StripedPicture(int32_t width, int32_t height, Pixel colour) {
  PixelImage picture(width, height, 0x00FFFFFF);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (((x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2)) / 400 % 2 == 0) {
        picture.At(x, y) = colour + static_cast<Pixel>(x % 7);
      }
    }
  }
  return picture;
}

void PrintLine(const char* page, int frames, std::clock_t start) {
  const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / frames;
  std::printf("%s %d %.4f %.1f\n", page, frames, ms, ms * kFramesPerSecond / 10.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const SetupGeometry geometry = ComputeSetupGeometry(kSetupGridWidth, kSetupGridHeight, kRingSide, kRingSide);
  const PixelImage page_background(kSetupGridWidth, kSetupGridHeight, 0x00FFFFFF);
  const PixelImage installing_background = StripedPicture(kSetupGridWidth, kSetupGridHeight, 0x005A2D00);
  const PixelImage empty_ring = StripedPicture(kRingSide, kRingSide, 0x00C0C0C0);
  const PixelImage full_ring = StripedPicture(kRingSide, kRingSide, 0x003080F0);
  const PixelImage emblem = StripedPicture(kRingSide, kRingSide, 0x00204060);
  FrameBuffer frame(kSetupGridWidth, kSetupGridHeight);

  std::clock_t start = std::clock();
  for (int i = 0; i < frames; ++i) CopyPixels(&frame, page_background, 0, 0);
  PrintLine("page", frames, start);

  start = std::clock();
  for (int i = 0; i < frames; ++i) {
    ComposeDownloadRing(&frame, empty_ring, full_ring, geometry.ring_x, geometry.ring_y, i % 101);
  }
  PrintLine("ring", frames, start);

  RippleAnimation animation(geometry, emblem, installing_background);
  start = std::clock();
  for (int i = 0; i < frames; ++i) {
    // Ten milliseconds per frame; the installer's progress runs from 0 to
    // 1000 over the run, so the disc sweeps the whole window.
    animation.Advance(int64_t{10} * i, static_cast<int32_t>(int64_t{1000} * i / frames));
    animation.Render(&frame);
  }
  PrintLine("ripple", frames, start);

  RippleAnimation composed(geometry, emblem, installing_background);
  start = std::clock();
  for (int i = 0; i < frames; ++i) {
    composed.Advance(int64_t{10} * i, static_cast<int32_t>(int64_t{1000} * i / frames));
    composed.Compose();
  }
  PrintLine("compose", frames, start);
  frame.pixels[static_cast<std::size_t>(frame.width) * 200 + 301] = composed.Frame().At(301, 200);
  // Keeps the composition from being optimised away.
  return frame.pixels[static_cast<std::size_t>(frame.width) * 200 + 300] == 0x12345678 ? 1 : 0;
}
