#pragma once
// Keeps the current user's "Shell Icon Size" as it was: the icon refresh of
// registration and removal writes it, and a test puts back the value (or its
// absence, and the key's) when it ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/register/shell_icons_win.h"
#include "common/system/windows_headers.h"

inline std::optional<std::string> ReadShellIconSizeValue() {
  char text[256] = {};
  DWORD size = sizeof(text);
  if (RegGetValueA(HKEY_CURRENT_USER, kWindowMetricsKey, kShellIconSizeValue, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(text);
}

inline void WriteShellIconSizeValue(const std::optional<std::string>& text) {
  if (text) {
    RegSetKeyValueA(HKEY_CURRENT_USER, kWindowMetricsKey, kShellIconSizeValue, REG_SZ, text->c_str(),
                    static_cast<DWORD>(text->size() + 1));
  } else {
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kWindowMetricsKey, kShellIconSizeValue);
  }
}

class SavedShellIconSize {
 public:
  SavedShellIconSize() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kWindowMetricsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) == ERROR_SUCCESS) {
      RegCloseKey(key);
    }
    created_key_ = disposition == REG_CREATED_NEW_KEY;
    saved_ = ReadShellIconSizeValue();
  }
  ~SavedShellIconSize() {
    WriteShellIconSizeValue(saved_);
    if (created_key_) RegDeleteKeyA(HKEY_CURRENT_USER, kWindowMetricsKey);
  }
  SavedShellIconSize(const SavedShellIconSize&) = delete;
  SavedShellIconSize& operator=(const SavedShellIconSize&) = delete;

 private:
  bool created_key_ = false;
  std::optional<std::string> saved_;
};
