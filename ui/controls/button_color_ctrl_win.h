#pragma once
// ButtonColorCtrlEx: a clickable control drawn from solid colours, without
// pictures: per state an outer fill over the whole rectangle and an inner
// fill inset by a few pixels, so the outer colour shows as a frame. A colour
// of 0 leaves that fill out (black cannot be a fill colour).
// ButtonColorWithTitleCtrl adds a picture and a title line (a product tile).
//
// Threads: as CommonCtrl.
#include <array>
#include <string>

#include "ui/controls/button_ctrl_ex_win.h"

class ButtonColorCtrlEx : public ButtonCtrlEx {
 public:
  using ButtonCtrlEx::ButtonCtrlEx;

  // Fills for the state, then the text over the whole rectangle in the
  // state's colour; the text rect is not kept.
  int Draw(HDC dc) override;

  virtual void SetOuterColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled);
  virtual void SetInset(int inset);
  virtual void SetInnerColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled);

 protected:
  // The face fills of the state: the whole work of Draw before the text.
  // False when invisible or `dc` is null; `data` then holds the fields.
  bool DrawFace(HDC dc, ControlData* data);

 private:
  std::array<ColorRef, kControlStateCount> inner_{};  // guarded by Lock(), as are the fields below
  std::array<ColorRef, kControlStateCount> outer_{};
  int32_t inset_ = 0;
};

class ButtonColorWithTitleCtrl : public ButtonColorCtrlEx {
 public:
  using ButtonColorCtrlEx::ButtonColorCtrlEx;

  // Face fills; the picture at (left + x, top + y), width x height; the
  // title in its rectangle with its colour and font; the text in the text
  // rectangle with the state's colour and the control font. All rectangles
  // are relative to the control's top-left corner.
  int Draw(HDC dc) override;

  virtual void SetPicture(HBITMAP picture);
  virtual void SetTitle(const std::wstring& title);
  virtual void SetTitleFont(HFONT font);
  virtual void SetTitleColor(COLORREF colour);
  virtual void SetTitleRect(int l, int t, int r, int b);
  virtual void SetTextRect(int l, int t, int r, int b);
  // Position and size of the picture: (x, y, width, height).
  virtual void SetPictureRect(int x, int y, int width, int height);

 private:
  struct Extras {
    std::wstring title;
    HFONT title_font = nullptr;
    ColorRef title_colour = 0;
    HBITMAP picture = nullptr;
    SkinRect title_rect;
    SkinRect text_rect;
    SkinRect picture_rect;  // x, y, width, height
  };
  Extras CopyExtras() const;

  Extras extras_;  // guarded by Lock()
};
