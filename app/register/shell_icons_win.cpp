/*
 * Draws fresh icons by changing the stored icon size and then putting it back, with a broadcast
 * after each write. The value is read once, both texts are worked out from that reading, and the
 * pause between the two writes is handed in by the caller or is a fixed sleep.
 */
#include "app/register/shell_icons_win.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/register/shell_icon_size.h"
#include "app/system/my_reg_key_win.h"

namespace {

constexpr auto kBetweenChanges = std::chrono::milliseconds(200);

std::optional<std::string> ReadIconSize() {
  CMyRegKey key;
  if (key.OpenWithMask(HKEY_CURRENT_USER, kWindowMetricsKey, KEY_READ) != ERROR_SUCCESS) return std::nullopt;
  // The value is REG_SZ; a text of up to 255 characters is read.
  char buffer[256] = {};
  DWORD type = 0;
  // One byte is held back because registry text may come without a terminator; the zero-filled
  // last byte then ends the string.
  DWORD size = sizeof(buffer) - 1;
  if (RegQueryValueExA(key.Key(), kShellIconSizeValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  return std::string(buffer);
}

void WriteIconSize(const std::string& text) {
  CMyRegKey key;
  if (key.OpenWithMask(HKEY_CURRENT_USER, kWindowMetricsKey, KEY_WRITE) != ERROR_SUCCESS) return;
  // The stored length is the text without its terminator, as the shell
  // itself stores the value.
  RegSetValueExA(key.Key(), kShellIconSizeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size()));
}

void BroadcastMetricsChange() {
  PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
}

}  // namespace

void RefreshShellIcons() {
  RefreshShellIconsPausing([] { std::this_thread::sleep_for(kBetweenChanges); });
}

void RefreshShellIconsPausing(const std::function<void()>& pause) {
  // Both texts are fixed before the first write, since a later read would return the bumped size.
  const ShellIconSizeTexts writes = ShellIconSizeWrites(SavedShellIconSize(ReadIconSize()));
  WriteIconSize(writes.bumped);
  BroadcastMetricsChange();
  pause();
  WriteIconSize(writes.restored);
  BroadcastMetricsChange();
}
