#pragma once
// CheckButtonCtrl: a clickable control with a second set of four pictures
// for its checked appearance. It never checks itself: the owner, on the
// WM_COMMAND of a click, calls SetChecked with the opposite of IsChecked.
// CheckButtonCtrlEx places its picture and its text in rectangles of their
// own inside the control (a small box and a caption beside it).
//
// Threads: as CommonCtrl.
#include <array>

#include "ui/controls/button_ctrl_ex_win.h"

class CheckButtonCtrl : public ButtonCtrlEx {
 public:
  using ButtonCtrlEx::ButtonCtrlEx;

  virtual void SetChecked(int checked);
  virtual int IsChecked() const;
  virtual void SetCheckedBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled);

 protected:
  // The state's picture from the checked set while checked (null there
  // when no checked pictures were given), else from the normal set.
  HBITMAP PictureFor(const ControlData& data) const override;

 private:
  std::array<HBITMAP, kControlStateCount> checked_bitmaps_{};  // guarded by Lock(), as is checked_
  int checked_ = 0;
};

class CheckButtonCtrlEx : public CheckButtonCtrl {
 public:
  using CheckButtonCtrl::CheckButtonCtrl;

  // The picture at (left + x, top + y) with its width and height, then the
  // text in (left + x, top + y, + width, + height) with the control's format;
  // the measured text becomes the text rect.
  int Draw(HDC dc) override;

  // Both relative to the control's top-left corner: x, y, width, height.
  virtual void SetPictureRect(int x, int y, int width, int height);
  virtual void SetTextRect(int x, int y, int width, int height);

 private:
  SkinRect picture_box_;  // x, y, width, height; guarded by Lock(), as is text_box_
  SkinRect text_box_;
};
