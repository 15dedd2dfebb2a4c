/*
 * Scales design sizes by dpi and centres windows.
 */
#include "ui/dialogs/dialog_geometry.h"

int32_t ScaleForDpi(int32_t value, int32_t dpi) {
  // The 64-bit product cannot overflow; 225 at 120 dpi gives 281.
  return static_cast<int32_t>(static_cast<int64_t>(value) * dpi / 96);
}

SkinRect CentredWindowRect(int32_t screen_width, int32_t screen_height, int32_t width, int32_t height) {
  const int32_t left = (screen_width - width) / 2;
  const int32_t top = (screen_height - height) / 2;
  return SkinRect{left, top, left + width, top + height};
}
