/*
 * Paints buttons whose face is built from an outer and an inner colour chosen by the current
 * state. DrawFace decides whether anything is drawn and hands the control's data back, and both
 * Draw methods then add their texts on top of it. Setters and painting share fields guarded by the
 * control's lock; painting copies them first and draws with the lock released. The setters only
 * store values, which show at the next Draw.
 */
#include "ui/controls/button_color_ctrl_win.h"

#include "ui/controls/control_layout.h"

int ButtonColorCtrlEx::Draw(HDC dc) {
  ControlData data;
  if (!DrawFace(dc, &data)) return 0;
  DrawControlText(dc, data.text, data.rect.Rect(), data.text_format, data.text_colour, GetFont());
  return 1;
}

// False means nothing more should be drawn: the control is hidden or there is no device context.
// With a null context the state look has already been applied by then.
bool ButtonColorCtrlEx::DrawFace(HDC dc, ControlData* data) {
  if (!IsVisible()) return false;
  *data = ApplyStateLook();
  if (dc == nullptr) return false;
  // A state without colours skips the fills but still returns true, so the text is drawn; it also
  // keeps such a state from indexing the colour arrays.
  if (!IsDrawableState(data->state)) return true;
  ColorRef outer;
  ColorRef inner;
  int32_t inset;
  {
    auto lock = Lock();
    outer = outer_[StateIndex(data->state)];
    inner = inner_[StateIndex(data->state)];
    inset = inset_;
  }
  for (const ColourFill& fill : ColourButtonFills(data->rect, inset, outer, inner)) {
    FillSolid(dc, ToWinRect(fill.rect), fill.colour);
  }
  return true;
}

void ButtonColorCtrlEx::SetOuterColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled) {
  auto lock = Lock();
  // The order must match StateIndex, which picks the entry.
  outer_ = {normal, hover, pressed, disabled};
}

void ButtonColorCtrlEx::SetInset(int inset) {
  auto lock = Lock();
  inset_ = inset;
}

void ButtonColorCtrlEx::SetInnerColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled) {
  auto lock = Lock();
  inner_ = {normal, hover, pressed, disabled};
}

int ButtonColorWithTitleCtrl::Draw(HDC dc) {
  ControlData data;
  if (!DrawFace(dc, &data)) return 0;
  const Extras extras = CopyExtras();
  const CommonRect& rect = data.rect;
  if (extras.picture != nullptr) {
    const SkinRect& place = extras.picture_rect;
    // In picture_rect, right and bottom hold a width and a height, not edges. With the control's
    // left at 100 and x at 8, the picture starts at 108.
    BlitBitmapAt(dc, extras.picture, rect.Left() + place.left, rect.Top() + place.top, place.right, place.bottom);
  }
  const SkinRect& title = extras.title_rect;
  DrawControlText(dc, extras.title, RelativeEdges(rect, title.left, title.top, title.right, title.bottom),
                  data.text_format, extras.title_colour, extras.title_font);
  const SkinRect& text = extras.text_rect;
  DrawControlText(dc, data.text, RelativeEdges(rect, text.left, text.top, text.right, text.bottom), data.text_format,
                  data.text_colour, GetFont());
  return 1;
}

ButtonColorWithTitleCtrl::Extras ButtonColorWithTitleCtrl::CopyExtras() const {
  auto lock = Lock();
  return extras_;
}

void ButtonColorWithTitleCtrl::SetPicture(HBITMAP picture) {
  auto lock = Lock();
  extras_.picture = picture;
}

void ButtonColorWithTitleCtrl::SetTitle(const std::wstring& title) {
  auto lock = Lock();
  extras_.title = title;
}

void ButtonColorWithTitleCtrl::SetTitleFont(HFONT font) {
  auto lock = Lock();
  extras_.title_font = font;
}

void ButtonColorWithTitleCtrl::SetTitleColor(COLORREF colour) {
  auto lock = Lock();
  extras_.title_colour = colour;
}

void ButtonColorWithTitleCtrl::SetTitleRect(int l, int t, int r, int b) {
  auto lock = Lock();
  extras_.title_rect = SkinRect{l, t, r, b};
}

void ButtonColorWithTitleCtrl::SetTextRect(int l, int t, int r, int b) {
  auto lock = Lock();
  extras_.text_rect = SkinRect{l, t, r, b};
}

void ButtonColorWithTitleCtrl::SetPictureRect(int x, int y, int width, int height) {
  auto lock = Lock();
  extras_.picture_rect = SkinRect{x, y, width, height};
}
