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
  if (key.Open(HKEY_LOCAL_MACHINE, kUninstallKeyPath + uninstall_key_name, false) != ERROR_SUCCESS &&
      key.Open(HKEY_LOCAL_MACHINE, kWowUninstallKeyPath + uninstall_key_name, true) != ERROR_SUCCESS) {
    return {};
  }
  std::string location;
  if (key.ReadText(kInstallLocationValue, &location) != ERROR_SUCCESS) return {};
  return location;
}

void ReadCfgFlag(const std::string& uninstall_key_name, int& cfg_flag) {
  CMyRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kUninstallKeyPath + uninstall_key_name, true) == ERROR_SUCCESS) {
    DWORD value = 0;
    if (key.ReadDword(kCfgFlagValue, &value) == ERROR_SUCCESS) cfg_flag = static_cast<int>(value);
  }
  LogPrintf("Read Setup Cfg Flag : %d, root(%s), key(%s).\n", cfg_flag, uninstall_key_name.c_str(), kCfgFlagValue);
}
