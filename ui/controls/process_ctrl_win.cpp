/*
 * Draws a progress bar from a range, a position and colours that other threads may change. The
 * setters write under the lock, and drawing works on copies; SetPos alone also redraws, so changes
 * made by the other setters show at the next drawing.
 */
#include "ui/controls/process_ctrl_win.h"

#include "ui/controls/control_layout.h"

int ProcessCtrl::Draw(HDC dc) {
  if (!IsVisible()) return 0;
  if (dc != nullptr) {
    DrawBar(dc);
    return 1;
  }
  const HWND owner = GetOwner();
  // GetDC(nullptr) would return the DC of the whole screen, so a missing owner must give no DC
  // instead.
  ScopedWindowDc window_dc(owner != nullptr ? GetDC(owner) : nullptr, WindowDcTraits{owner});
  if (!window_dc) return 0;
  DrawBar(window_dc.get());
  return 1;
}

void ProcessCtrl::DrawBar(HDC dc) {
  Bar bar;
  {
    auto lock = Lock();
    // Copying lets the lock go before the slower GDI calls.
    bar = bar_;
  }
  const ControlData data = Snapshot();
  const ProgressLayout layout =
      LayoutProgress(data.rect, bar.border_width, bar.minimum, bar.maximum, bar.position);
  if (layout.has_border) FillSolid(dc, ToWinRect(layout.border), bar.border_colour);
  const SkinRect& inner = layout.inner;
  if (data.draw_bitmap != 0) {
    BlitBitmapAt(dc, GetStateBitmap(ControlState::Normal), inner.left, inner.top, inner.Width(), inner.Height());
    // Drawn second, so it covers the track up to the fill width.
    BlitBitmapAt(dc, GetStateBitmap(ControlState::Hover), inner.left, inner.top, layout.fill_width, inner.Height());
    return;
  }
  FillSolid(dc, ToWinRect(layout.filled), bar.fill_colour);
  FillSolid(dc, ToWinRect(layout.rest), bar.rest_colour);
}

void ProcessCtrl::SetRange(int minimum, int maximum) {
  auto lock = Lock();
  bar_.minimum = minimum;
  bar_.maximum = maximum;
}

void ProcessCtrl::SetPos(int position) {
  {
    auto lock = Lock();
    bar_.position = position;
  }
  // Runs after the lock's scope has closed, because DrawBar takes the lock itself.
  Draw(nullptr);
}

void ProcessCtrl::SetBorder(int width, COLORREF colour) {
  auto lock = Lock();
  bar_.border_width = width;
  bar_.border_colour = colour;
}

void ProcessCtrl::SetColors(COLORREF fill, COLORREF rest) {
  auto lock = Lock();
  bar_.fill_colour = fill;
  bar_.rest_colour = rest;
}
