#pragma once
// The install folder: the folder picker's rule. The default folder is
// GetDefaultInstallPath (app/system/setup_folders.h).
//
// A pure function: any thread may call it.
#include <string>

// The folder the picker's choice becomes: `chosen` as it is when it already
// contains `install_folder_name` (compared without regard to letter case, as
// Windows compares paths), else `chosen` with that name as a last level:
//   D:\Tools -> D:\Tools\Norvik Screen Recorder
//   D:\norvik screen recorder\bin -> unchanged
std::wstring BrowsedInstallFolder(const std::wstring& chosen, const std::wstring& install_folder_name);
