#pragma once
// The install folder: its default, the folder picker's rule, and the free
// space check of the Install button.
//
// Default: the Program Files folder (the 64-bit one for the 64-bit build on
// 64-bit Windows) joined with the relative part, NorvikAI\Norvik Screen
// Recorder for this product (DefaultInstallRelativeFolder of
// app/config/product_config_access.h: the store folder name for the store
// edition, else the install folder name under the company folder).
//
// Pure functions: any thread may call them.
#include <cstdint>
#include <string>

// The base folder of the default install folder. `program_w6432` is the
// environment variable "ProgramW6432" (empty when unset) and
// `program_files` the Program Files folder as this process sees it.
// The 64-bit build on 64-bit Windows uses ProgramW6432 when it is set;
// everything else uses `program_files`.
std::wstring DefaultInstallBase(bool x64_build, bool windows_64bit, const std::wstring& program_w6432,
                                const std::wstring& program_files);

// Base joined with DefaultInstallRelativeFolder(app_source); the folder is
// not created. Empty when the base is empty.
std::wstring DefaultInstallFolderFor(const std::wstring& base, const std::string& app_source);

// The folder the picker's choice becomes: `chosen` as it is when it already
// contains `install_folder_name` (compared without regard to letter case, as
// Windows compares paths), else `chosen` with that name as a last level:
//   D:\Tools -> D:\Tools\Norvik Screen Recorder
//   D:\norvik screen recorder\bin -> unchanged
std::wstring BrowsedInstallFolder(const std::wstring& chosen, const std::wstring& install_folder_name);
