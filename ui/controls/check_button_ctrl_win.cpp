/*
 * Chooses between two picture sets by the checked flag and, in CheckButtonCtrlEx, places picture
 * and caption separately. Its Draw copies both boxes in one locked step, then works without the
 * lock, because PictureFor and GetFont each take it themselves.
 */
#include "ui/controls/check_button_ctrl_win.h"

#include "ui/controls/control_layout.h"

void CheckButtonCtrl::SetChecked(int checked) {
  auto lock = Lock();
  checked_ = checked;
}

int CheckButtonCtrl::IsChecked() const {
  auto lock = Lock();
  return checked_;
}

void CheckButtonCtrl::SetCheckedBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled) {
  auto lock = Lock();
  checked_bitmaps_ = {normal, hover, pressed, disabled};
}

HBITMAP CheckButtonCtrl::PictureFor(const ControlData& data) const {
  // Keeps a state without a picture slot from being used as an array index.
  if (!IsDrawableState(data.state)) return nullptr;
  {
    // The scope ends before GetStateBitmap, which takes the same non-recursive mutex; holding it
    // across that call would deadlock.
    auto lock = Lock();
    if (checked_ != 0) return checked_bitmaps_[StateIndex(data.state)];
  }
  return GetStateBitmap(data.state);
}

int CheckButtonCtrlEx::Draw(HDC dc) {
  if (!IsVisible()) return 0;
  const ControlData data = ApplyStateLook();
  if (dc == nullptr) return 0;
  SkinRect picture_box;
  SkinRect text_box;
  {
    auto lock = Lock();
    picture_box = picture_box_;
    text_box = text_box_;
  }
  const CommonRect& rect = data.rect;
  // Drawn whatever the draw bitmap flag holds, unlike in ButtonCtrlEx::Draw. With the control at
  // (100, 50), a box of 4, 6, 16, 16 puts a 16 by 16 picture at (104, 56).
  BlitBitmapAt(dc, PictureFor(data), rect.Left() + picture_box.left, rect.Top() + picture_box.top, picture_box.right,
               picture_box.bottom);

  const SkinRect text_rect = RelativeBox(rect, text_box.left, text_box.top, text_box.right, text_box.bottom);
  const HFONT font = GetFont();
  // Only the measured rectangle is stored; the drawing below still gets the full text box to align
  // the text in.
  SetDrawnTextRect(FromWinRect(MeasureSkinText(dc, data.text, ToWinRect(text_rect), data.text_format, font)));
  DrawControlText(dc, data.text, text_rect, data.text_format, data.text_colour, font);
  return 1;
}

void CheckButtonCtrlEx::SetPictureRect(int x, int y, int width, int height) {
  auto lock = Lock();
  picture_box_ = SkinRect{x, y, width, height};
}

void CheckButtonCtrlEx::SetTextRect(int x, int y, int width, int height) {
  auto lock = Lock();
  text_box_ = SkinRect{x, y, width, height};
}
