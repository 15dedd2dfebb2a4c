/*
 * Adds the owner window, font and pictures to ControlModel and passes drawing on to the skin
 * functions. The handles share the model's mutex, but each getter returns a copy and releases it,
 * so drawing and messages run unlocked. BlitBitmap goes through the virtual BlitBitmapAt, so
 * overriding the latter changes both.
 */
#include "ui/controls/common_ctrl_win.h"

CommonCtrl::CommonCtrl(HWND owner, int left, int top, int right, int bottom)
    : ControlModel(CommonRect(left, top, right, bottom)), owner_(owner) {}

CommonCtrl::~CommonCtrl() = default;

void CommonCtrl::SetFont(HFONT font) {
  auto lock = Lock();
  font_ = font;
}

HFONT CommonCtrl::GetFont() const {
  auto lock = Lock();
  return font_;
}

void CommonCtrl::FillSolid(HDC dc, const RECT& rect, COLORREF colour) { FillSolidRect(dc, rect, colour); }

HWND CommonCtrl::GetOwner() const {
  auto lock = Lock();
  return owner_;
}

void CommonCtrl::SetOwner(HWND owner) {
  auto lock = Lock();
  owner_ = owner;
}

// The conversion to CommonRect selects the inherited overload; passing the RECT on unchanged would
// call this function again.
void CommonCtrl::SetRect(const RECT& rect) { SetRect(CommonRect(FromWinRect(rect))); }

void CommonCtrl::GetTextRect(RECT* rect) const {
  // The call without arguments is ControlModel's, which locks and returns a copy.
  if (rect != nullptr) *rect = ToWinRect(GetTextRect());
}

void CommonCtrl::SetStateBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled) {
  auto lock = Lock();
  bitmaps_ = {normal, hover, pressed, disabled};
}

HBITMAP CommonCtrl::GetStateBitmap(ControlState state) const {
  if (!IsDrawableState(state)) return nullptr;
  auto lock = Lock();
  return bitmaps_[StateIndex(state)];
}

int CommonCtrl::BlitBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
  // The leading :: selects the free function; without it the member would call itself without end.
  return ::BlitBitmapAt(dc, bitmap, x, y, width, height);
}

int CommonCtrl::BlitBitmap(HDC dc, HBITMAP bitmap) {
  const CommonRect rect = GetRect();
  return BlitBitmapAt(dc, bitmap, rect.Left(), rect.Top(), rect.Width(), rect.Height());
}

void CommonCtrl::DrawControlText(HDC dc, const std::wstring& text, const SkinRect& rect, TextFormat format,
                                 ColorRef colour, HFONT font) const {
  // GetOwner locks the control's mutex, so the caller must not already hold Lock().
  DrawSkinText(dc, GetOwner(), text, ToWinRect(rect), format, colour, font);
}

void OwnerWindowClickListener::OnClick(const ClickCommand& click) {
  if (owner_ == nullptr) return;
  // Returns only once the owner's handler has finished, so the mouse release that led here waits
  // for it too.
  SendMessageW(owner_, WM_COMMAND, static_cast<WPARAM>(click.wparam), static_cast<LPARAM>(click.lparam));
}
