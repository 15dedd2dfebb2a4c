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
  const int32_t box_width = std::max(empty_ring.width, full_ring.width);
  const int32_t box_height = std::max(empty_ring.height, full_ring.height);
  const Sweep sweep(percent, box_width, box_height);

  const ColumnRun visible{std::max(0, -x), std::min(box_width, frame->width - x)};
  const int32_t first_row = std::max(0, -y);
  const int32_t last_row = std::min(box_height, frame->height - y);  // exclusive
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
