/*
 * Chooses the WM_COMMAND parameters for a click; command 0 counts as set, so id 7 gives wparam 0,
 * lparam 7.
 */
#include "ui/controls/click_command.h"

ClickCommand ClickCommandFor(int32_t id, int32_t command) {
  if (command >= 0) return ClickCommand{static_cast<uint32_t>(command), id};
  return ClickCommand{static_cast<uint32_t>(id), 0};
}
