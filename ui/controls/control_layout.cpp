/*
 * Computes where controls paint, from their rectangle and settings, without drawing or keeping
 * state. LayoutProgress takes its width from ProgressFillWidth and cuts the inner area at a single
 * split, so the filled and remaining parts share an edge. The Relative functions turn offsets from
 * the control's corner into the coordinates its own rectangle uses.
 */
#include "ui/controls/control_layout.h"

#include <algorithm>

std::vector<ColourFill> ColourButtonFills(const CommonRect& rect, int32_t inset, ColorRef outer, ColorRef inner) {
  std::vector<ColourFill> fills;
  // Order matters: the inner fill is painted over this one, leaving the outer colour visible only
  // around it.
  if (outer != 0) fills.push_back(ColourFill{rect.Rect(), outer});
  if (inner != 0) {
    CommonRect face = rect;
    face.Deflate(inset);
    fills.push_back(ColourFill{face.Rect(), inner});
  }
  return fills;
}

int32_t ProgressFillWidth(int32_t minimum, int32_t maximum, int32_t position, int32_t inner_width) {
  if (maximum <= minimum || inner_width <= 0) return 0;
  // Widening before the subtraction keeps extreme values from overflowing 32 bits. Range 0 to 200,
  // position 50 and width 99 give 24.75, which becomes 24.
  const double fill = static_cast<double>(static_cast<int64_t>(position) - minimum) * inner_width /
                      (static_cast<double>(maximum) - minimum);
  // Both limits are applied while the value is still a double, since casting one too large for
  // int32_t would be undefined.
  if (fill <= 0) return 0;
  if (fill >= inner_width) return inner_width;
  return static_cast<int32_t>(fill);
}

ProgressLayout LayoutProgress(const CommonRect& rect, int32_t border_width, int32_t minimum, int32_t maximum,
                              int32_t position) {
  ProgressLayout layout;
  layout.has_border = border_width > 0;
  layout.border = rect.Rect();
  CommonRect inner = rect;
  inner.Deflate(border_width);
  layout.inner = inner.Rect();
  layout.fill_width = ProgressFillWidth(minimum, maximum, position, inner.Width());
  const int32_t split = inner.Left() + layout.fill_width;
  layout.filled = SkinRect{inner.Left(), inner.Top(), split, inner.Bottom()};
  layout.rest = SkinRect{split, inner.Top(), inner.Right(), inner.Bottom()};
  return layout;
}

int32_t StaticTextTop(const SkinRect& control, int32_t measured_height, TextFormat format) {
  const int32_t height = control.Height();
  // Text at least as tall as the control stays at the top, so the offset below is never negative.
  // Top 100, height 30 and measured height 13 give 100 + 17 / 2 = 108.
  if ((format & kTextEditControl) == 0 || measured_height >= height) return control.top;
  return control.top + (height - measured_height) / 2;
}

SkinRect RelativeEdges(const CommonRect& control, int32_t l, int32_t t, int32_t r, int32_t b) {
  return SkinRect{control.Left() + l, control.Top() + t, control.Left() + r, control.Top() + b};
}

SkinRect RelativeBox(const CommonRect& control, int32_t x, int32_t y, int32_t width, int32_t height) {
  // For a control at (100, 50), the box 5, 4, 20, 10 becomes the edges 5, 4, 25, 14 and so the
  // rectangle 105, 54, 125, 64.
  return RelativeEdges(control, x, y, x + width, y + height);
}
