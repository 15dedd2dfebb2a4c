#include "app/window/ring_frame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Pixel kColourBits = 0x00FFFFFF;
constexpr double kTwoPi = 6.283185307179586;

// Which pixels the download has swept. Rather than an angle per pixel
// (atan2 over some 100,000 pixels every 10 ms), each pixel is placed against
// two lines through the centre: the vertical one, which splits the first
// half-turn from the second, and the sweep's edge, whose direction is
// (sin a, -cos a) with y growing downwards. A point lies less than a
// half-turn clockwise before the edge exactly when its cross product with
// the edge direction is positive.
class Sweep {
 public:
  explicit Sweep(int32_t percent)
      : percent_(std::clamp(percent, 0, 100)),
        sin_(std::sin(kTwoPi * percent_ / 100.0)),
        cos_(std::cos(kTwoPi * percent_ / 100.0)) {}

  // (dx, dy): a pixel's centre relative to the ring's centre.
  bool Covers(double dx, double dy) const {
    if (percent_ == 0) return false;
    if (percent_ == 100) return true;
    // Angles in [0, pi): the right half with the upward axis (and the
    // centre itself, angle 0, swept as soon as anything is).
    const bool first_half = dx > 0 || (dx == 0 && dy <= 0);
    const bool before_edge = cos_ * dx + sin_ * dy < 0;
    if (percent_ < 50) return first_half && before_edge;
    // At exactly a half-turn the edge is the vertical axis itself.
    if (percent_ == 50) return first_half;
    return first_half || before_edge;
  }

 private:
  int32_t percent_;
  double sin_;
  double cos_;
};

}  // namespace

void ComposeDownloadRing(FrameBuffer* frame, const PixelImage& empty_ring, const PixelImage& full_ring, int32_t x,
                         int32_t y, int32_t percent) {
  const int32_t box_width = std::max(empty_ring.width, full_ring.width);
  const int32_t box_height = std::max(empty_ring.height, full_ring.height);
  const double centre_x = box_width / 2.0;
  const double centre_y = box_height / 2.0;
  const Sweep sweep(percent);

  const int32_t first_column = std::max(0, -x);
  const int32_t last_column = std::min(box_width, frame->width - x);  // exclusive
  const int32_t first_row = std::max(0, -y);
  const int32_t last_row = std::min(box_height, frame->height - y);
  for (int32_t j = first_row; j < last_row; ++j) {
    const double dy = j + 0.5 - centre_y;
    for (int32_t i = first_column; i < last_column; ++i) {
      const PixelImage& source = sweep.Covers(i + 0.5 - centre_x, dy) ? full_ring : empty_ring;
      if (source.Contains(i, j)) frame->At(x + i, y + j) = source.At(i, j) & kColourBits;
    }
  }
}
