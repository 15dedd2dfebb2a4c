#pragma once
// A rectangle with the layout of the Windows RECT (four signed 32-bit edges,
// right and bottom exclusive for fills), for portable layout code. The
// Windows drawing code converts it (skin_draw_win.h).
#include <cstdint>

struct SkinRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  // The same rectangle moved by (dx, dy).
  constexpr SkinRect Offset(int32_t dx, int32_t dy) const {
    return SkinRect{left + dx, top + dy, right + dx, bottom + dy};
  }
};

constexpr bool operator==(const SkinRect& a, const SkinRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
constexpr bool operator!=(const SkinRect& a, const SkinRect& b) { return !(a == b); }
