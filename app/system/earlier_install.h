#pragma once
// Whether the product was installed here before: the location an earlier
// installation registered, and the new-or-update decision that steers the
// thank-you page and the registration step.
//
// Threads: any thread; the registry and the file system are read on every
// call. Both log their findings to the setup log.
#include <string>

// "InstallLocation" registered under the product's Uninstall key (either
// registry view). Logs "Find install path: (<path>)" or "Don't find install
// path for old version."; empty when none is registered.
std::string FindOldInstallLocation();
std::string FindOldInstallLocationFor(const std::string& uninstall_key_name);

// False (an update) when `install_folder` holds "uninstall.exe", when an
// earlier installation registered a location that exists, or when the
// product's application-data folder exists; true otherwise. Logs
// "Begin IsNewInstall : bHasOldVersion (<0|1>)" with the result of the
// "uninstall.exe" test, then "IsNewInstall : bHasOldVersion(<0|1>)." for an
// earlier version or "IsNewInstall : appdata folder" for the data folder.
bool IsNewInstall(const std::wstring& install_folder);
// The same for a given Uninstall key name and application-data product folder.
bool IsNewInstallFor(const std::wstring& install_folder, const std::string& uninstall_key_name,
                     const std::wstring& appdata_product_folder);
