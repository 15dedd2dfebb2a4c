#pragma once
// The product's entry in the system's list of installed programs, HKLM
// kUninstallKeyPath + key name. The setup program is a 32-bit process, so on
// 64-bit Windows its writes land in the 32-bit registry view
// (kWowUninstallKeyPath as seen by 64-bit programs); readers look in both.
//
// Threads: pure or configuration-only; any thread.
#include <string>

constexpr const char* kUninstallKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kWowUninstallKeyPath = "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Appended to key names of the 64-bit build.
constexpr const char* kX64KeySuffix = " (x64)";

// The Uninstall key name: the legacy name when the configuration has one
// (" (x64)" added for the 64-bit build), else the product name (" (x64)"
// added only for platform class 2 with the 64-bit build).
std::string UninstallKeyName();
std::string UninstallKeyNameFor(const std::string& legacy_key_name, const std::string& product_name,
                                int platform_class, bool is_x64_build);

// The key name under which the option bits of the last installation
// ("cfg_flag") are read: the install folder name with the same " (x64)" rule
// as the product name above.
std::string CfgFlagKeyName();
std::string CfgFlagKeyNameFor(const std::string& install_folder_name, int platform_class, bool is_x64_build);
