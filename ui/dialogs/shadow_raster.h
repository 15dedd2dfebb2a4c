#pragma once
// The drop shadow's picture, computed from the owner window's shape: a soft
// border laid around the shape with a round kernel, a solid core where the
// shadow is shifted away from the owner, and a fully transparent cut-out
// under the owner itself. The Windows shadow window (wnd_shadow_win.h)
// hands the result to UpdateLayeredWindow.
//
// Pixels are premultiplied 0xAARRGGBB values, stored as a 32-bit bottom-up
// DIB stores them: row y (counted from the top) lives at line H - 1 - y.
//
// Pure functions, any thread.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/skin/skin_colour.h"

struct ShadowStyle {
  uint8_t darkness = 30;       // alpha of the core, 0-255
  uint8_t sharpness = 30;      // width of the soft edge
  int8_t size = 30;            // how far the shadow reaches past the owner on each side
  int8_t x_offset = 0;         // shift of the shadow against the owner
  int8_t y_offset = 0;
  ColorRef colour = 0x323232;  // colour reference 0x00BBGGRR
};

// The columns [start, end) of one owner row that belong to the owner's
// shape (first and last column inside it; holes between them count as
// inside). A row without any such column is empty: start >= end.
struct RowSpan {
  int32_t start = 0;
  int32_t end = 0;
  bool Empty() const { return start >= end; }
};

// Whether owner pixel (x, y) belongs to the window's shape.
using ShapeTest = std::function<bool(int32_t x, int32_t y)>;

// One span per owner row of a width x height owner: the first column from
// the left and the first from the right that `inside` accepts. Empty rows
// are (width, 0).
std::vector<RowSpan> OwnerRowsFromShape(int32_t width, int32_t height, const ShapeTest& inside);

// The rows of a plain rectangular owner: (0, width) each.
std::vector<RowSpan> RectangleOwnerRows(int32_t width, int32_t height);

// The colour scaled by alpha, channel by channel with integer division,
// as 0x00RRGGBB.
Pixel PremultiplyColour(ColorRef colour, uint8_t alpha);

// The premultiplied shadow pixel of `alpha`: alpha << 24 | PremultiplyColour.
uint32_t ShadowPixel(ColorRef colour, uint8_t alpha);

// Width and height of the shadow picture for an owner of owner_width x
// owner_height: the owner grown by `size` on each side.
int32_t ShadowWidth(const ShadowStyle& style, int32_t owner_width);
int32_t ShadowHeight(const ShadowStyle& style, int32_t owner_height);

// Draws the shadow of an owner of owner_width x owner_height whose shape is
// `owner_rows` (one span per owner row) into `pixels`, which must hold
// ShadowWidth x ShadowHeight values and be zeroed by the caller. Nothing is
// written outside the picture whatever the style.
void RenderShadow(const ShadowStyle& style, int32_t owner_width, int32_t owner_height,
                  const std::vector<RowSpan>& owner_rows, uint32_t* pixels);
