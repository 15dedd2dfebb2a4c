#pragma once
// ButtonCtrlEx: the clickable control (picture per state plus text), and
// HyLinkCtrlEx, a text link that switches to its hover font while hovered
// or pressed. Every clickable class derives from ButtonCtrlEx and inherits
// its mouse handlers and its SetEnabled (disabling shows the Disabled look).
//
// A click only reports: the owner decides what it means (a check box does
// not check itself).
//
// Threads: as CommonCtrl. The mouse handlers run on the owner's window
// thread; OnLButtonUp sends WM_COMMAND synchronously from there.
#include "ui/controls/common_ctrl_win.h"

class ButtonCtrlEx : public CommonCtrl {
 public:
  // State text colours #333333, #666666, #111111, #999999; no pictures.
  ButtonCtrlEx(HWND owner, int left, int top, int right, int bottom);

  // State picture at the control rectangle (when draw bitmap is set), then
  // the text in the state's colour; the text rect becomes the control
  // rectangle. 0 when invisible or `dc` is null (the state's text colour
  // still becomes the current one).
  int Draw(HDC dc) override;
  void SetEnabled(bool enabled) override;

  // Client coordinates of the owner. 1 when the point is on the control /
  // the press landed on it / a click was completed and reported.
  virtual int OnMouseMove(int x, int y);
  virtual int OnLButtonDown(int x, int y);
  virtual int OnLButtonUp(int x, int y);

 protected:
  // The picture shown for a drawing (CheckButtonCtrl: the checked set).
  virtual HBITMAP PictureFor(const ControlData& data) const;
  // The font the text is drawn with (HyLinkCtrlEx: the hover font).
  virtual HFONT TextFontFor(const ControlData& data) const;
  virtual bool KeepsTextRect() const { return true; }
};

class HyLinkCtrlEx : public ButtonCtrlEx {
 public:
  using ButtonCtrlEx::ButtonCtrlEx;
  // Used while hovered or pressed; without one the DC's font is used then.
  virtual void SetHoverFont(HFONT font);

 protected:
  HFONT TextFontFor(const ControlData& data) const override;
  bool KeepsTextRect() const override { return false; }

 private:
  HFONT hover_font_ = nullptr;  // guarded by Lock()
};
