/*
 * Passes one mouse message to the controls of a list in list order and sums their answers, while a
 * flag owned by the caller carries the press from one message to the next.
 */
#include "ui/dialogs/mouse_routing_win.h"

int RouteMouseToControls(const std::vector<ButtonCtrlEx*>& controls, UINT message, WPARAM wparam, LPARAM lparam,
                         bool* button_down) {
  // The halves of lparam are signed: without the cast to short, a pointer at -1 would arrive as
  // 65535.
  const int x = static_cast<short>(LOWORD(lparam));
  const int y = static_cast<short>(HIWORD(lparam));
  int sum = 0;
  switch (message) {
    case WM_MOUSEMOVE: {
      const bool held = (wparam & MK_LBUTTON) != 0 || *button_down;
      for (ButtonCtrlEx* control : controls) {
        if (held) {
          control->OnLButtonDown(x, y);
        } else {
          control->OnLButtonUp(x, y);
        }
      }
      // A second pass, so that the controls have all had their press or release before the first
      // one sees the move.
      for (ButtonCtrlEx* control : controls) control->OnMouseMove(x, y);
      return 0;
    }
    case WM_LBUTTONDOWN:
      for (ButtonCtrlEx* control : controls) sum += control->OnLButtonDown(x, y);
      if (sum > 0) *button_down = true;
      return sum;
    case WM_LBUTTONUP:
      *button_down = false;
      for (ButtonCtrlEx* control : controls) sum += control->OnLButtonUp(x, y);
      return sum;
    default:
      return 0;
  }
}
