/*
 * Moves the computed uninstall values into the machine-wide registry, removes the key again, and
 * looks for an earlier install path. Writing and deleting build the key's path with the same
 * function, so both address one entry.
 */
#include "app/register/uninstall_entry_win.h"

#include "app/system/my_reg_key_win.h"
#include "app/system/uninstall_key.h"
#include "common/log/ilog.h"

namespace {

constexpr const char* kInstallPathValue = "InstallPath";

LONG WriteValue(CMyRegKey& key, const UninstallValue& value) {
  return value.type == RegistryValueType::kDword ? key.WriteDword(value.name, value.number)
                                                 : key.WriteText(value.name, value.text);
}

// A missing value and an empty text count the same, so either one lets HasInstallPathValue go on
// to its second lookup.
bool HasText(const CMyRegKey& key) {
  std::string text;
  return key.ReadText(kInstallPathValue, &text) == ERROR_SUCCESS && !text.empty();
}

}  // namespace

std::string UninstallEntryPath(const std::string& uninstall_key_name) { return kUninstallKeyPath + uninstall_key_name; }

bool WriteUninstallEntry(const UninstallEntryInput& input, const std::string& uninstall_key_name) {
  const std::string path = UninstallEntryPath(uninstall_key_name);
  bool all_written = true;
  for (const UninstallValue& value : UninstallEntryValues(input)) {
    // Each value has its own open, so one that fails costs only itself.
    CMyRegKey key;
    if (key.OpenOrCreate32(HKEY_LOCAL_MACHINE, path) != ERROR_SUCCESS || WriteValue(key, value) != ERROR_SUCCESS) {
      // One failure makes the final result false but does not stop the loop; it also skips the log
      // line below, which therefore reports only a flag that was stored.
      all_written = false;
      continue;
    }
    if (value.name == "cfg_flag") {
      LogPrintf("Write Setup Cfg Flag : %d, root(%s), key(%s).\n", static_cast<int>(value.number),
                uninstall_key_name.c_str(), value.name.c_str());
    }
  }
  return all_written;
}

bool DeleteUninstallEntry(const std::string& uninstall_key_name) {
  const LONG result = RegDeleteKeyExA(HKEY_LOCAL_MACHINE, UninstallEntryPath(uninstall_key_name).c_str(),
                                      KEY_WOW64_32KEY, 0);
  // A key that was not there counts as deleted, so a repeated removal still succeeds.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool HasInstallPathValue(const std::string& company_name, const std::string& uninstall_key_name) {
  const std::string path = "Software\\" + company_name + "\\" + uninstall_key_name;
  CMyRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, path, true) == ERROR_SUCCESS && HasText(key)) {
    // The "false" in the log answers whether this is a new install; the function itself returns
    // true.
    LogPrintf("IsNewInstall : InstallPath false\n");
    return true;
  }
  if (key.OpenWithMask(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WOW64_64KEY) == ERROR_SUCCESS && HasText(key)) {
    LogPrintf("IsNewInstall : WOW6432Node InstallPath false\n");
    return true;
  }
  return false;
}
