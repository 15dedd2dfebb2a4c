#include "app/window/ring_frame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Pixel kColourBits = 0x00FFFFFF;
constexpr double kTwoPi = 6.283185307179586;

// The columns [begin, end) of one picture row.
struct ColumnRun {
  int32_t begin = 0;
  int32_t end = 0;
};

// The swept part of one row: at most two runs, left to right.
struct SweptRuns {
  ColumnRun runs[2];
  int count = 0;
  void Add(int32_t begin, int32_t end) {
    if (begin < end) runs[count++] = ColumnRun{begin, end};
  }
};

// Which pixels the download has swept: those whose clockwise angle from
// 12 o'clock, seen from the centre, is below the sweep angle a. Rather than
// an angle per pixel (atan2 over some 100,000 pixels every 10 ms), each row
// is cut by two lines through the centre: the vertical one, which splits
// the first half-turn from the second, and the sweep's edge, whose
// direction is (sin a, -cos a) with y growing downwards. A point lies less
// than a half-turn clockwise before the edge exactly when its cross product
// with that direction is positive: cos a * dx + sin a * dy < 0. Within a row
// both tests are thresholds on the column, so a row's swept part is at
// most two runs, found with one division.
class Sweep {
 public:
  Sweep(int32_t percent, int32_t box_width, int32_t box_height)
      : percent_(std::clamp(percent, 0, 100)),
        sin_(std::sin(kTwoPi * percent_ / 100.0)),
        cos_(std::cos(kTwoPi * percent_ / 100.0)),
        width_(box_width),
        centre_x_(box_width / 2.0),
        centre_y_(box_height / 2.0) {}

  SweptRuns Row(int32_t row) const {
    SweptRuns swept;
    if (percent_ == 0) return swept;
    if (percent_ == 100) {
      swept.Add(0, width_);
      return swept;
    }
    // Pixel centres: dx = column + 0.5 - centre_x, dy = row + 0.5 - centre_y.
    const double dy = row + 0.5 - centre_y_;
    const int32_t first_half = FirstHalfBegin(dy);  // columns [first_half, width) have angles in [0, pi)
    if (percent_ == 50) {  // the edge is the vertical axis itself
      swept.Add(first_half, width_);
      return swept;
    }
    const ColumnRun before = BeforeEdge(dy);
    if (percent_ < 50) {
      swept.Add(std::max(first_half, before.begin), std::min(width_, before.end));
    } else if (before.begin == 0) {
      swept.Add(0, std::min(before.end, first_half));
      swept.Add(first_half, width_);
    } else {
      swept.Add(std::min(first_half, before.begin), width_);
    }
    return swept;
  }

 private:
  // The first column right of the vertical axis; the axis' own column (odd
  // widths) belongs to the first half-turn above the centre (angle 0, the
  // centre included) and to the second below it (angle pi).
  int32_t FirstHalfBegin(double dy) const {
    const int32_t middle = width_ / 2;
    const bool axis_column = width_ % 2 == 1;
    return axis_column && dy > 0 ? middle + 1 : middle;
  }

  // Columns with cos * dx + sin * dy < 0: a prefix of the row when cos > 0,
  // a suffix when cos < 0, all or nothing when cos is 0.
  ColumnRun BeforeEdge(double dy) const {
    const double rhs = -sin_ * dy;  // cos * dx < rhs
    if (cos_ == 0) return rhs > 0 ? ColumnRun{0, width_} : ColumnRun{width_, width_};
    // The column whose centre lies on the edge, as a real number.
    const double edge_column = rhs / cos_ + centre_x_ - 0.5;
    if (cos_ > 0) return ColumnRun{0, ClampColumn(std::ceil(edge_column))};
    return ColumnRun{ClampColumn(std::floor(edge_column) + 1), width_};
  }

  int32_t ClampColumn(double column) const {
    return static_cast<int32_t>(std::clamp(column, 0.0, static_cast<double>(width_)));
  }

  int32_t percent_;
  double sin_;
  double cos_;
  int32_t width_;
  double centre_x_;
  double centre_y_;
};

// Copies the columns [run.begin, run.end) of `picture`'s row `row` into
// `frame_row` with the picture's column 0 at frame column x, within the
// visible columns and the picture's own width.
void CopyRun(Pixel* frame_row, int32_t x, const PixelImage& picture, int32_t row, ColumnRun run, ColumnRun visible) {
  if (row >= picture.height) return;
  const int32_t begin = std::max(run.begin, visible.begin);
  const int32_t end = std::min({run.end, visible.end, picture.width});
  if (begin >= end) return;
  const Pixel* source = &picture.pixels[static_cast<std::size_t>(row) * picture.width];
  std::transform(source + begin, source + end, frame_row + x + begin,
                 [](Pixel pixel) { return pixel & kColourBits; });
}

}  // namespace

void ComposeDownloadRing(FrameBuffer* frame, const PixelImage& empty_ring, const PixelImage& full_ring, int32_t x,
                         int32_t y, int32_t percent) {
  ComposeDownloadRingPart(frame, empty_ring, full_ring, x, y, percent, SkinRect{0, 0, frame->width, frame->height});
}

void ComposeDownloadRingPart(FrameBuffer* frame, const PixelImage& empty_ring, const PixelImage& full_ring, int32_t x,
                             int32_t y, int32_t percent, const SkinRect& part) {
  const int32_t box_width = std::max(empty_ring.width, full_ring.width);
  const int32_t box_height = std::max(empty_ring.height, full_ring.height);
  const Sweep sweep(percent, box_width, box_height);

  const int32_t left = std::max(part.left, 0);
  const int32_t top = std::max(part.top, 0);
  const int32_t right = std::min(part.right, frame->width);
  const int32_t bottom = std::min(part.bottom, frame->height);
  const ColumnRun visible{std::max(0, left - x), std::min(box_width, right - x)};
  const int32_t first_row = std::max(0, top - y);
  const int32_t last_row = std::min(box_height, bottom - y);  // exclusive
  if (visible.begin >= visible.end) return;
  for (int32_t j = first_row; j < last_row; ++j) {
    Pixel* frame_row = &frame->At(0, y + j);
    const SweptRuns swept = sweep.Row(j);
    int32_t column = 0;
    for (int k = 0; k < swept.count; ++k) {
      CopyRun(frame_row, x, empty_ring, j, ColumnRun{column, swept.runs[k].begin}, visible);
      CopyRun(frame_row, x, full_ring, j, swept.runs[k], visible);
      column = swept.runs[k].end;
    }
    CopyRun(frame_row, x, empty_ring, j, ColumnRun{column, box_width}, visible);
  }
}

// The sector between the two edges holds every pixel whose centre changed
// sides; its box is spanned by the centre, the edges' ends on a circle that
// reaches the box's corners, and the ends of every axis direction between
// the two edges (where the circle bulges out furthest).
SkinRect RingChangeBox(int32_t box_width, int32_t box_height, int32_t from_percent, int32_t to_percent) {
  int32_t from = std::clamp(from_percent, 0, 100);
  int32_t to = std::clamp(to_percent, 0, 100);
  if (from == to) return SkinRect{};
  if (from > to) std::swap(from, to);
  const double centre_x = box_width / 2.0;
  const double centre_y = box_height / 2.0;
  const double radius = std::hypot(centre_x, centre_y);
  double left = centre_x;
  double right = centre_x;
  double top = centre_y;
  double bottom = centre_y;
  const auto include_edge_at = [&](double percent) {
    const double angle = kTwoPi * percent / 100.0;
    const double x = centre_x + radius * std::sin(angle);
    const double y = centre_y - radius * std::cos(angle);
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  include_edge_at(from);
  include_edge_at(to);
  for (const int32_t axis : {25, 50, 75}) {
    if (from < axis && axis < to) include_edge_at(axis);
  }
  const auto clamp_to = [](double value, int32_t limit) {
    return static_cast<int32_t>(std::clamp(value, 0.0, static_cast<double>(limit)));
  };
  return SkinRect{clamp_to(std::floor(left) - 1, box_width), clamp_to(std::floor(top) - 1, box_height),
                  clamp_to(std::ceil(right) + 1, box_width), clamp_to(std::ceil(bottom) + 1, box_height)};
}
