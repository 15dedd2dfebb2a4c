/*
 * Keeps a real button window and the control's fields in step: text and visibility are stored
 * first, then passed to the window. Attaching takes the window's client rectangle, and DrawItem
 * later replaces it with the rectangle of the item it paints. The border and fill settings are
 * copied together under the lock, so one painting never mixes old and new values.
 */
#include "ui/controls/button_ctrl_win.h"


void ButtonCtrl::SetText(const std::wstring& text) {
  CommonCtrl::SetText(text);
  const HWND window = GetOwner();
  if (window != nullptr) SetWindowTextW(window, text.c_str());
}

std::wstring ButtonCtrl::GetText() const { return CommonCtrl::GetText(); }

void ButtonCtrl::SetVisible(bool visible) {
  CommonCtrl::SetVisible(visible);
  const HWND window = GetOwner();
  if (window != nullptr) ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
}

bool ButtonCtrl::Attach(HWND dialog, int id) {
  const HWND window = dialog != nullptr ? GetDlgItem(dialog, id) : nullptr;
  // The id is stored even when the item is not found; AttachWindow then sets the owner to null.
  SetId(id);
  return AttachWindow(window);
}

bool ButtonCtrl::AttachWindow(HWND window) {
  SetOwner(window);
  if (window == nullptr) return false;
  RECT client{};
  GetClientRect(window, &client);
  SetRect(client);
  return true;
}

void ButtonCtrl::DrawItem(const DRAWITEMSTRUCT& item) {
  const int32_t id = GetId();
  if (id >= 0 && item.CtlID != static_cast<UINT>(id)) return;
  if (!IsVisible()) return;
  // Must come before Snapshot, so that the copied rectangle is the one being painted.
  SetRect(item.rcItem);
  const ControlData data = Snapshot();
  Look look;
  {
    auto lock = Lock();
    look = look_;
  }
  HDC dc = item.hDC;
  SetBkMode(dc, TRANSPARENT);
  CommonRect face(data.rect.LocalRect());
  // The border colour covers the whole face first, and the fill below then leaves only a frame of
  // it showing. Reversing the two would hide the fill.
  if (look.border_width > 0) FillSolid(dc, ToWinRect(face.Rect()), look.border_colour);
  face.Deflate(look.border_width);
  // The pressed look comes from the item state Windows passes in, not from the control's own
  // pressed flag.
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  FillSolid(dc, ToWinRect(face.Rect()), pressed ? look.pressed_fill : look.normal_fill);
  DrawControlText(dc, data.text, FromWinRect(item.rcItem), data.text_format, data.text_colour, GetFont());
}

void ButtonCtrl::SetBorder(int width, COLORREF colour) {
  auto lock = Lock();
  look_.border_width = width;
  look_.border_colour = colour;
}

void ButtonCtrl::SetFillColors(COLORREF pressed, COLORREF normal) {
  auto lock = Lock();
  look_.pressed_fill = pressed;
  look_.normal_fill = normal;
}
