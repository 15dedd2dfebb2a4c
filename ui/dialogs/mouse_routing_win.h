#pragma once
// How a skinned window hands its mouse messages to its clickable controls.
// A move while the left button is held (MK_LBUTTONDOWN or a press the window
// remembers) is also a press for every control, so the press follows the
// pointer from control to control; a move without it drops stale presses.
//
// Threads: the window thread of the controls' owner.
#include <vector>

#include "common/system/windows_headers.h"
#include "ui/controls/button_ctrl_ex_win.h"

// WM_MOUSEMOVE, WM_LBUTTONDOWN or WM_LBUTTONUP to every control of `controls`
// in order. `button_down` is the window's remembered press: set when a
// control took a press, cleared on the release. Returns the number of
// controls that took the press (down), that reported a click (up), or 0.
int RouteMouseToControls(const std::vector<ButtonCtrlEx*>& controls, UINT message, WPARAM wparam, LPARAM lparam,
                         bool* button_down);
