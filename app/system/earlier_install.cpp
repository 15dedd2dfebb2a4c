/*
 * Tells a new install from an update by three traces, tested in turn: the uninstaller in the given
 * folder, the registered location, then the product's application-data folder. The first trace
 * found settles the answer, so later ones are not looked up. The short forms supply this product's
 * key name and data folder, and the "For" forms do the work.
 */
#include "app/system/earlier_install.h"

#include <filesystem>
#include <system_error>

#include "app/system/install_registry.h"
#include "app/system/product_folders.h"
#include "app/system/uninstall_key.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"

namespace {

constexpr const wchar_t* kUninstallerName = L"uninstall.exe";

bool Exists(const std::wstring& path) {
  if (path.empty()) return false;
  // With an error_code a failed query does not throw; the path then counts as absent.
  std::error_code error;
  return std::filesystem::exists(FsPath(path), error);
}

bool HasUninstaller(const std::wstring& install_folder) {
  if (install_folder.empty()) return false;
  return Exists(PathJoin(install_folder, kUninstallerName));
}

}  // namespace

std::string FindOldInstallLocation() { return FindOldInstallLocationFor(UninstallKeyName()); }

std::string FindOldInstallLocationFor(const std::string& uninstall_key_name) {
  std::string location = ReadInstallLocation(uninstall_key_name);
  if (location.empty()) {
    LogPrintf("Don't find install path for old version.\n");
  } else {
    LogPrintf("Find install path: (%s)\n", location.c_str());
  }
  return location;
}

bool IsNewInstall(const std::wstring& install_folder) {
  return IsNewInstallFor(install_folder, UninstallKeyName(), ProductAppDataFolder());
}

bool IsNewInstallFor(const std::wstring& install_folder, const std::string& uninstall_key_name,
                     const std::wstring& appdata_product_folder) {
  const bool has_uninstaller = HasUninstaller(install_folder);
  LogPrintf("Begin IsNewInstall : bHasOldVersion (%d)\n", has_uninstaller ? 1 : 0);
  bool has_old_version = has_uninstaller;
  // Reached only without an uninstaller, so the registry finding is logged only then. A registered
  // path that no longer exists does not make this an update.
  if (!has_old_version) has_old_version = Exists(AnsiToWide(FindOldInstallLocationFor(uninstall_key_name)));
  if (has_old_version) {
    // Prints the uninstaller test, not the combined result: an update found through the registry
    // alone shows 0.
    LogPrintf("IsNewInstall : bHasOldVersion(%d).\n", has_uninstaller ? 1 : 0);
    return false;
  }
  if (Exists(appdata_product_folder)) {
    LogPrintf("IsNewInstall : appdata folder\n");
    return false;
  }
  return true;
}
