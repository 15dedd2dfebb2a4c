#pragma once
// Whether this installation is new, a reinstall or an overwrite, as reported
// to the statistics service: a registered install location or product data
// in the application-data folder means the product is (or was) installed; any
// other trace in the Documents product folder means setup ran here before.
//
// Threads: any thread; reads the registry and the file system on every call.
#include <functional>
#include <string>

constexpr int kInstallTypeNew = 0;
constexpr int kInstallTypeReinstall = 1;
constexpr int kInstallTypeOverwrite = 2;

// "new", "reinstall" or "overwrite"; "new" for an unknown value.
const char* InstallTypeName(int install_type);

// Reads the "InstallLocation" registered under an Uninstall key name.
using InstallLocationReader = std::function<std::string(const std::string& uninstall_key_name)>;

struct InstallTypeQuery {
  // Looked up as an Uninstall key name with " (x64)" first, then alone.
  std::string product_name;
  // Company folder + product folder, below both known folders.
  std::wstring relative_folder;
  std::wstring appdata_folder;
  std::wstring documents_folder;
  InstallLocationReader read_location;
};

int DetectInstallTypeFor(const InstallTypeQuery& query);

// The install type of this machine for the configured product, with the
// registry reader and the user's known folders. An earlier installation of
// either build counts, so both Uninstall keys are looked at whatever build
// this run installs; `is_x64_build` does not change the answer.
int DetectInstallType(bool is_x64_build);
