#pragma once
// ButtonCtrl: a control bound to a real owner-drawn button window. The
// button window becomes the owner and its client rectangle the control
// rectangle; it is drawn from the WM_DRAWITEM of its parent through
// DrawItem (a border fill, then the pressed or normal fill, then the text).
// Text and visibility go to the window too. Abstract: Draw stays to the
// subclass.
//
// Threads: the window thread of the button's dialog.
#include "ui/controls/common_ctrl_win.h"

class ButtonCtrl : public CommonCtrl {
 public:
  using CommonCtrl::CommonCtrl;

  void SetText(const std::wstring& text) override;
  std::wstring GetText() const override;
  void SetVisible(bool visible) override;

  // Binds to the dialog's item `id`; false when the dialog has none.
  virtual bool Attach(HWND dialog, int id);
  // Binds to `window`; false when it is null.
  virtual bool AttachWindow(HWND window);
  // Draws `item` when it is this control's (any item while the id is
  // negative) and the control is visible.
  virtual void DrawItem(const DRAWITEMSTRUCT& item);
  virtual void SetBorder(int width, COLORREF colour);
  virtual void SetFillColors(COLORREF pressed, COLORREF normal);

 private:
  struct Look {
    int32_t border_width = 0;
    ColorRef border_colour = 0;
    ColorRef pressed_fill = 0;
    ColorRef normal_fill = 0;
  };
  Look look_;  // guarded by Lock()
};
