/*
 * Keeps a rectangle's derived sizes true to its edges: each change of an edge, from a constructor
 * or a method, ends in Recompute.
 */
#include "ui/skin/common_rect.h"

namespace {

int32_t ClampAtZero(int32_t value) { return value < 0 ? 0 : value; }

}  // namespace

CommonRect::CommonRect(int32_t left, int32_t top, int32_t right, int32_t bottom) { Set(left, top, right, bottom); }

CommonRect::CommonRect(const SkinRect& rect) { Set(rect.left, rect.top, rect.right, rect.bottom); }

void CommonRect::Set(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  edges_ = SkinRect{left, top, right, bottom};
  Recompute();
}

// Nothing stops the edges from crossing: (0, 0, 10, 10) deflated by 6 becomes (6, 6, 4, 4) with a
// width of -2.
void CommonRect::Deflate(int32_t n) {
  edges_.left = ClampAtZero(edges_.left + n);
  edges_.top = ClampAtZero(edges_.top + n);
  edges_.right -= n;
  edges_.bottom -= n;
  Recompute();
}

void CommonRect::Inflate(int32_t n) {
  edges_.left = ClampAtZero(edges_.left - n);
  edges_.top = ClampAtZero(edges_.top - n);
  edges_.right += n;
  edges_.bottom += n;
  Recompute();
}

bool CommonRect::Contains(int32_t x, int32_t y) const {
  // Both ends count, so edges 0 and 10 take in 11 positions although Width is 10.
  return edges_.left <= x && x <= edges_.right && edges_.top <= y && y <= edges_.bottom;
}

void CommonRect::Recompute() {
  width_ = edges_.right - edges_.left;
  height_ = edges_.bottom - edges_.top;
  local_ = SkinRect{0, 0, width_, height_};
}

bool operator==(const CommonRect& a, const CommonRect& b) { return a.Rect() == b.Rect(); }
