/*
 * Draws a frame and the controls over it off screen, then copies the result to the target in one
 * BitBlt, so no half-drawn state shows. PublishFrame only borrows the window's DC for
 * ComposeFrame.
 */
#include "ui/skin/publish_frame_win.h"

#include "ui/skin/skin_draw_win.h"

bool ComposeFrame(HDC target, const FrameBuffer& frame, const DrawOverFrame& draw_controls) {
  if (target == nullptr || frame.Empty()) return false;
  // Made from the target, because a fresh memory DC would yield a monochrome bitmap.
  ScopedBitmap bitmap(CreateCompatibleBitmap(target, frame.width, frame.height));
  ScopedMemoryDc memory(CreateCompatibleDC(target));
  if (!bitmap || !memory) return false;

  // Top-down 32-bit rows are exactly the frame's layout, whatever the
  // display's own depth is.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = frame.width;
  info.bmiHeader.biHeight = -frame.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // SetDIBits needs a bitmap that is not selected into a DC, so the selection follows it.
  if (SetDIBits(target, bitmap.get(), 0, static_cast<UINT>(frame.height), frame.pixels.data(), &info,
                DIB_RGB_COLORS) == 0) {
    return false;
  }
  ScopedSelection selection(memory.get(), bitmap.get());
  if (!selection.Selected()) return false;
  if (draw_controls) draw_controls(memory.get());
  return BitBlt(target, 0, 0, frame.width, frame.height, memory.get(), 0, 0, SRCCOPY) != FALSE;
}

bool PublishFrame(HWND window, const FrameBuffer& frame, const DrawOverFrame& draw_controls) {
  ScopedWindowDc dc(GetDC(window), WindowDcTraits{window});
  if (!dc) return false;
  return ComposeFrame(dc.get(), frame, draw_controls);
}
