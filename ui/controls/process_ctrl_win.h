#pragma once
// ProcessCtrl: a progress bar, not clickable, without text or states. With
// draw bitmap set it shows the track picture (the Normal picture) over the
// inner rectangle and the filled picture (the Hover picture) over its filled
// part; otherwise two solid fills. A border, when wider than 0, frames both.
//
// Threads: as CommonCtrl. SetPos draws straight onto the owner window from
// the calling thread (an uninstall progress thread may call it).
#include "ui/controls/common_ctrl_win.h"

class ProcessCtrl : public CommonCtrl {
 public:
  using CommonCtrl::CommonCtrl;

  // Without a DC it draws onto the owner window's DC (taken and released
  // here); 0 when invisible or no DC is to be had.
  int Draw(HDC dc) override;

  // Range 0 .. 100 until set; the maximum must exceed the minimum.
  virtual void SetRange(int minimum, int maximum);
  // Stores the position and draws the bar onto the owner window at once.
  virtual void SetPos(int position);
  virtual void SetBorder(int width, COLORREF colour);
  virtual void SetColors(COLORREF fill, COLORREF rest);

  // The two pictures: track and filled part (the Normal and Hover pictures).
  void SetPictures(HBITMAP track, HBITMAP filled) { SetStateBitmaps(track, filled, nullptr, nullptr); }

 private:
  struct Bar {
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t position = 0;
    int32_t border_width = 0;
    ColorRef border_colour = 0;
    ColorRef fill_colour = 0;
    ColorRef rest_colour = 0;
  };
  void DrawBar(HDC dc);

  Bar bar_;  // guarded by Lock()
};
