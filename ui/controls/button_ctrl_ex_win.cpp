/*
 * Draws a clickable control from one copy of its fields and hands mouse events to the state
 * machine in ControlModel. Draw asks the virtual PictureFor and TextFontFor for its picture and
 * font, so a subclass can change either without repeating the drawing steps.
 */
#include "ui/controls/button_ctrl_ex_win.h"

#include "ui/controls/control_layout.h"

ButtonCtrlEx::ButtonCtrlEx(HWND owner, int left, int top, int right, int bottom)
    : CommonCtrl(owner, left, top, right, bottom) {
  SetStateTextColors(0x333333, 0x666666, 0x111111, 0x999999);
}

int ButtonCtrlEx::Draw(HDC dc) {
  if (!IsVisible()) return 0;
  const ControlData data = ApplyStateLook();
  if (dc == nullptr) return 0;
  if (data.draw_bitmap != 0) BlitBitmap(dc, PictureFor(data));
  if (data.text.empty()) return 1;
  DrawControlText(dc, data.text, data.rect.Rect(), data.text_format, data.text_colour, TextFontFor(data));
  if (KeepsTextRect()) SetDrawnTextRect(data.rect.Rect());
  return 1;
}

void ButtonCtrlEx::SetEnabled(bool enabled) { SetEnabledWithLook(enabled); }

int ButtonCtrlEx::OnMouseMove(int x, int y) { return TrackMouseMove(x, y); }

int ButtonCtrlEx::OnLButtonDown(int x, int y) { return TrackButtonDown(x, y); }

int ButtonCtrlEx::OnLButtonUp(int x, int y) {
  // The listener keeps its own copy of the owner handle, so reporting the click needs no control
  // lock.
  OwnerWindowClickListener owner(GetOwner());
  return TrackButtonUp(x, y, owner);
}

HBITMAP ButtonCtrlEx::PictureFor(const ControlData& data) const { return GetStateBitmap(data.state); }

HFONT ButtonCtrlEx::TextFontFor(const ControlData&) const { return GetFont(); }

void HyLinkCtrlEx::SetHoverFont(HFONT font) {
  auto lock = Lock();
  hover_font_ = font;
}

HFONT HyLinkCtrlEx::TextFontFor(const ControlData& data) const {
  if (!ShowsHoverFont(data.state)) return GetFont();
  // Taken only after the GetFont branch, because GetFont locks the same non-recursive mutex.
  auto lock = Lock();
  return hover_font_;
}
