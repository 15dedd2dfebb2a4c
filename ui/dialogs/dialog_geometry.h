#pragma once
// Window sizing of the skinned dialogs: the design size (pixels at 96 dots
// per inch) is scaled to the display, and the window is centred on the
// primary screen. Only the outer size is scaled; control rectangles stay in
// 96-dpi pixels.
//
// Pure functions, any thread.
#include <cstdint>

#include "ui/skin/skin_rect.h"

// value * dpi / 96 in integer arithmetic (truncated, as the dialogs do).
int32_t ScaleForDpi(int32_t value, int32_t dpi);

// The window rectangle of a width x height window centred on a screen of
// screen_width x screen_height (integer halves).
SkinRect CentredWindowRect(int32_t screen_width, int32_t screen_height, int32_t width, int32_t height);
