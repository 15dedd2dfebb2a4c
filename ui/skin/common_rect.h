#pragma once
// The rectangle helper of the skin: four edges plus the derived width,
// height and local rectangle (0, 0, width, height), recomputed by every
// operation that moves an edge.
//
// Deflate and Inflate clamp the left and top edges at 0 (never the right and
// bottom), so growing a rectangle that touches the origin grows it by n, not
// 2n. Callers rely on this for controls placed at the window's edge.
//
// Threads: a plain value; not synchronised.
#include <cstdint>

#include "ui/skin/skin_rect.h"

class CommonRect {
 public:
  CommonRect() = default;
  CommonRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  explicit CommonRect(const SkinRect& rect);

  void Set(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Deflate(int32_t n);
  void Inflate(int32_t n);

  // The four edges, usable in place as a rectangle argument.
  const SkinRect& Rect() const { return edges_; }
  const SkinRect& LocalRect() const { return local_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Left() const { return edges_.left; }
  int32_t Top() const { return edges_.top; }
  int32_t Right() const { return edges_.right; }
  int32_t Bottom() const { return edges_.bottom; }

  // Right and bottom edges count as inside.
  bool Contains(int32_t x, int32_t y) const;

 private:
  void Recompute();

  SkinRect edges_;
  SkinRect local_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

bool operator==(const CommonRect& a, const CommonRect& b);
inline bool operator!=(const CommonRect& a, const CommonRect& b) { return !(a == b); }
