#pragma once
// Where the controls put their fills, pictures and texts: the arithmetic of
// drawing, apart from the drawing calls. Pure functions, any thread.
#include <cstdint>
#include <vector>

#include "ui/skin/common_rect.h"
#include "ui/skin/control_state.h"
#include "ui/skin/skin_colour.h"
#include "ui/skin/text_format.h"

struct ColourFill {
  SkinRect rect;
  ColorRef colour = 0;
};

// A colour button's face: the whole rectangle in the outer colour, then the
// rectangle deflated by `inset` (CommonRect::Deflate) in the inner colour,
// so the outer colour shows as a frame `inset` pixels wide. A colour of 0
// means "no fill" (black cannot be a fill colour), so that fill is left out.
std::vector<ColourFill> ColourButtonFills(const CommonRect& rect, int32_t inset, ColorRef outer, ColorRef inner);

// Width of the filled part of a progress bar whose inner part is
// `inner_width` wide: (position - minimum) * inner_width / (maximum -
// minimum) in double precision, truncated, and kept within 0 ..
// inner_width so that a position outside the range never paints past the
// bar. 0 when the range is empty or reversed.
int32_t ProgressFillWidth(int32_t minimum, int32_t maximum, int32_t position, int32_t inner_width);

struct ProgressLayout {
  bool has_border = false;  // the whole rectangle is filled with the border colour first
  SkinRect border;
  SkinRect inner;   // the rectangle deflated by the border width
  int32_t fill_width = 0;
  SkinRect filled;  // inner left .. inner left + fill width
  SkinRect rest;    // inner left + fill width .. inner right
};

ProgressLayout LayoutProgress(const CommonRect& rect, int32_t border_width, int32_t minimum, int32_t maximum,
                              int32_t position);

// The top edge a StaticCtrl draws its text from: with DT_EDITCONTROL in the
// format, text that measured lower than the control is centred vertically
// (integer division); otherwise the control's top.
int32_t StaticTextTop(const SkinRect& control, int32_t measured_height, TextFormat format);

// (left + l, top + t, left + r, top + b): a rectangle given as edges
// relative to the control's top-left corner.
SkinRect RelativeEdges(const CommonRect& control, int32_t l, int32_t t, int32_t r, int32_t b);

// (left + x, top + y, left + x + width, top + y + height): a rectangle given
// as position relative to the control's top-left corner and size.
SkinRect RelativeBox(const CommonRect& control, int32_t x, int32_t y, int32_t width, int32_t height);

// Hyperlinks draw with their hover font while hovered or pressed.
constexpr bool ShowsHoverFont(ControlState state) {
  return state == ControlState::Hover || state == ControlState::Pressed;
}
