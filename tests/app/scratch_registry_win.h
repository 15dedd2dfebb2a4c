#pragma once
// Uninstall entries for one test under HKLM, with a product name of their own,
// deleted (in both registry views, with and without " (x64)") when the test
// ends. Reading a location may create the WOW6432Node key, so those are
// deleted too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/system/uninstall_key.h"
#include "common/system/windows_headers.h"
#include "common/text/text_convert.h"
#include "scratch_folder.h"

enum class RegistryView { kPlain, kWow6432Node };

class ScratchUninstallEntries {
 public:
  ScratchUninstallEntries() : product_name_(WideToAnsi(UniqueTestName(L"NorvikAppTest Product"))) {}
  ~ScratchUninstallEntries() {
    for (const std::string& name : {product_name_, product_name_ + kX64KeySuffix}) {
      RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKeyPath) + name).c_str());
      RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kWowUninstallKeyPath) + name).c_str());
    }
  }
  ScratchUninstallEntries(const ScratchUninstallEntries&) = delete;
  ScratchUninstallEntries& operator=(const ScratchUninstallEntries&) = delete;

  const std::string& ProductName() const { return product_name_; }

  static std::string KeyPath(RegistryView view, const std::string& key_name) {
    return (view == RegistryView::kPlain ? kUninstallKeyPath : kWowUninstallKeyPath) + key_name;
  }

  // Creates the key and, when `value_name` is not empty, writes a text value.
  static void WriteText(RegistryView view, const std::string& key_name, const std::string& value_name,
                        const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath(view, key_name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (!value_name.empty()) {
      EXPECT_EQ(RegSetValueExA(key, value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1)),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }

  static void WriteDword(RegistryView view, const std::string& key_name, const std::string& value_name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath(view, key_name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, value_name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof(value)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static bool KeyExists(RegistryView view, const std::string& key_name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath(view, key_name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

 private:
  std::string product_name_;
};
