#pragma once
// CommonCtrl: the base of every skinned control. A control is not a window:
// it is a plain object with a rectangle in its owner window's client area,
// drawn by the owner into the owner's memory DC (Draw) and fed the owner's
// mouse messages; a click reaches the owner as WM_COMMAND (ButtonCtrlEx).
//
// The portable fields and the click state machine live in ControlModel; this
// class adds the owner window, the font and the four state pictures, and the
// GDI drawing. Fonts and bitmaps are not owned: whoever made them keeps them
// (the dialogs keep them for the life of the process).
//
// Threads: as ControlModel, every operation may be called from any thread
// (the message boxes draw from a paint thread while their window thread
// routes the mouse). Draw reads the fields once under the lock and draws
// without it. The click notification (SendMessageW) is made without any
// lock held, on the thread that routed the button release.
#include <array>

#include "common/system/win_handles.h"
#include "ui/controls/control_model.h"
#include "ui/skin/skin_draw_win.h"

class CommonCtrl : public ControlModel {
 public:
  CommonCtrl(HWND owner, int left, int top, int right, int bottom);
  ~CommonCtrl() override;

  // Draws the control into `dc`; 1 when drawn, 0 when invisible or without a
  // DC (StaticCtrl and ProcessCtrl then draw onto the owner window instead).
  virtual int Draw(HDC dc) = 0;

  void SetFont(HFONT font);
  HFONT GetFont() const;
  virtual void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
  HWND GetOwner() const;
  using ControlModel::SetRect;
  void SetRect(const RECT& rect);
  using ControlModel::GetTextRect;
  void GetTextRect(RECT* rect) const;
  void SetStateBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled);
  // The picture of `state`; null for a state without one.
  HBITMAP GetStateBitmap(ControlState state) const;
  // 0 when drawn; 1 when `dc` or `bitmap` is null.
  virtual int BlitBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int width, int height);
  // The same at the control rectangle's top-left corner with its size.
  virtual int BlitBitmap(HDC dc, HBITMAP bitmap);

 protected:
  void SetOwner(HWND owner);
  // The text protocol of every control, invalidating on this control's owner.
  void DrawControlText(HDC dc, const std::wstring& text, const SkinRect& rect, TextFormat format, ColorRef colour,
                       HFONT font) const;

 private:
  HWND owner_;  // guarded by Lock(), as are the fields below
  HFONT font_ = nullptr;
  std::array<HBITMAP, kControlStateCount> bitmaps_{};
};

// The owner window as click listener of a control's state machine.
class OwnerWindowClickListener : public IClickListener {
 public:
  explicit OwnerWindowClickListener(HWND owner) : owner_(owner) {}
  void OnClick(const ClickCommand& click) override;

 private:
  HWND owner_;
};
