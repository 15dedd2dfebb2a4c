/*
 * Derives two registry key names: the functions without parameters fetch the configuration and
 * build facts, and the For variants turn those values alone into a name, adding the suffix where
 * their rule asks for it.
 */
#include "app/system/uninstall_key.h"

#include "app/config/product_config_access.h"

namespace {

std::string WithX64Suffix(const std::string& name, bool add) { return add ? name + kX64KeySuffix : name; }

bool ClassTwoX64(int platform_class, bool is_x64_build) { return platform_class == 2 && is_x64_build; }

}  // namespace

std::string UninstallKeyName() {
  return UninstallKeyNameFor(GetLegacyUninstallKeyName(), GetProductName(), GetPlatformClass(), IsX64Build());
}

std::string UninstallKeyNameFor(const std::string& legacy_key_name, const std::string& product_name,
                                int platform_class, bool is_x64_build) {
  // With class 1 and a 64-bit build, legacy name "App" becomes "App (x64)", while product name
  // "App" stays "App".
  if (!legacy_key_name.empty()) return WithX64Suffix(legacy_key_name, is_x64_build);
  return WithX64Suffix(product_name, ClassTwoX64(platform_class, is_x64_build));
}

std::string CfgFlagKeyName() { return CfgFlagKeyNameFor(GetInstallFolderName(), GetPlatformClass(), IsX64Build()); }

std::string CfgFlagKeyNameFor(const std::string& install_folder_name, int platform_class, bool is_x64_build) {
  return WithX64Suffix(install_folder_name, ClassTwoX64(platform_class, is_x64_build));
}
