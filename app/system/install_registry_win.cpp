/*
 * Reads two values registered under an Uninstall key in HKLM, each with a second place to look.
 * ReadInstallLocation moves on only when the first key cannot be opened, ReadCfgFlag also when the
 * value cannot be read there. Neither reports an error: the caller gets an empty text or finds its
 * flag unchanged.
 */
#include "app/system/install_registry.h"

#include "app/system/my_reg_key_win.h"
#include "app/system/uninstall_key.h"
#include "common/log/ilog.h"

namespace {

constexpr const char* kInstallLocationValue = "InstallLocation";
constexpr const char* kCfgFlagValue = "cfg_flag";

}  // namespace

std::string ReadInstallLocation(const std::string& uninstall_key_name) {
  CMyRegKey key;
  // The first try must not create the key, or the second place would not be reached.
  if (key.Open(HKEY_LOCAL_MACHINE, kUninstallKeyPath + uninstall_key_name, false) != ERROR_SUCCESS &&
      key.Open(HKEY_LOCAL_MACHINE, kWowUninstallKeyPath + uninstall_key_name, true) != ERROR_SUCCESS) {
    return {};
  }
  std::string location;
  if (key.ReadText(kInstallLocationValue, &location) != ERROR_SUCCESS) return {};
  return location;
}

void ReadCfgFlag(const std::string& uninstall_key_name, int& cfg_flag) {
  const std::string path = kUninstallKeyPath + uninstall_key_name;
  DWORD value = 0;
  // The registration writes in the 32-bit view (where the 32-bit program's
  // writes land); the 64-bit build looks there first, then in its own view.
  CMyRegKey written;
  if (written.OpenWithMask(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WOW64_32KEY) == ERROR_SUCCESS &&
      written.ReadDword(kCfgFlagValue, &value) == ERROR_SUCCESS) {
    // A stored 0xFFFFFFFF becomes -1, the same number as kCfgFlagUnknown.
    cfg_flag = static_cast<int>(value);
  } else {
    CMyRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, path, true) == ERROR_SUCCESS && key.ReadDword(kCfgFlagValue, &value) == ERROR_SUCCESS) {
      cfg_flag = static_cast<int>(value);
    }
  }
  // Runs on success and failure alike; when nothing was read, it shows the number the caller
  // passed in.
  LogPrintf("Read Setup Cfg Flag : %d, root(%s), key(%s).\n", cfg_flag, uninstall_key_name.c_str(), kCfgFlagValue);
}
