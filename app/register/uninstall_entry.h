#pragma once
// The product's entry in the system's list of installed programs: the values
// written under the Uninstall key after a local-package installation, in the
// order they are written. Computed here from explicit inputs, written by
// WriteUninstallEntry (uninstall_entry_win.h).
//
// Pure functions: any thread may call them.
#include <cstdint>
#include <string>
#include <vector>

// Kilobytes the installed product takes ("EstimatedSize") and the second
// size figure the product's own tools read ("sEstimatedSize2").
constexpr uint32_t kEstimatedSizeKb = 227016;
constexpr uint32_t kEstimatedSize2 = 229986;

// The uninstaller the package places in the install folder.
constexpr const char* kUninstallerFileName = "uninstall.exe";

struct UninstallEntryInput {
  std::string install_folder;  // ANSI code page
  // The setup's version resource text, e.g. "1.0.0.2 official (21/08/2024)":
  // its first word is the version, its third (without parentheses, read
  // day/month/year) the build date.
  std::string version_text;
  std::string source;  // run option Source; "winstore" is the store edition
  bool auto_install = false;
  int cfg_flag = -1;  // the window's option bits; written only without auto_install
  bool is_x64_build = false;
  int platform_class = 0;
  std::string product_name;
  std::string store_install_folder_name;
  std::string main_exe_name;
  std::string main_exe_name_x64;
  std::string help_domain;  // "Publisher"
};

// The input with every product value taken from the product configuration;
// the caller fills the folder, version text, source, auto_install and
// cfg_flag.
UninstallEntryInput UninstallEntryInputFromConfig();

enum class RegistryValueType { kText, kDword };

struct UninstallValue {
  std::string name;
  RegistryValueType type = RegistryValueType::kText;
  std::string text;     // kText
  uint32_t number = 0;  // kDword
};

// The values in writing order: sixteen, and "cfg_flag" as the seventeenth
// without auto_install.
std::vector<UninstallValue> UninstallEntryValues(const UninstallEntryInput& input);

// A build date read day/month/year ("21/08/2024") as eight digits yyyymmdd
// ("20240821"); empty when the text is no such date.
std::string InstallDateFromBuildDate(const std::string& build_date);

// The product name, with " (x64)" for the 64-bit build of a platform class 2
// product: the display name's and the shortcuts' name.
std::string ProductNameForShell(const std::string& product_name, int platform_class, bool is_x64_build);
