#pragma once
// The known folders the setup program works in: Program Files (where the
// product goes), Downloads (where the package is downloaded to), the roaming
// application-data folder, and the default install folder built from them.
// The Documents folder is DocumentsFolder() of common/system/known_folders.h.
//
// On Windows the folders come from the shell and the environment; host builds
// answer folders under $HOME (see setup_folders_posix.cpp), so the logic here
// is tested on every platform.
//
// Threads: any thread; every call asks the system again.
#include <string>

#include "common/system/known_folders.h"

// The roaming application-data folder (CSIDL_APPDATA); empty when unknown.
inline std::wstring AppDataFolder() { return RoamingAppDataFolder(); }

// The folder beside the Documents folder named "Downloads", then `sub_folder`
// (none when empty); with `create` that folder is made with every missing
// level. Then `file_name` is appended when it is not empty. Empty when the
// Documents folder is unknown or the path does not fit in 259 characters.
std::wstring DownloadsFolder(const std::wstring& sub_folder, const std::wstring& file_name, bool create);
// The same path for a given Documents folder, without creating anything.
std::wstring DownloadsFolderFor(const std::wstring& documents_folder, const std::wstring& sub_folder,
                                const std::wstring& file_name);

// The Program Files folder + `sub_folder`. With `prefer_64` on 64-bit
// Windows the native (64-bit) Program Files folder, else the one this process
// sees (the 32-bit folder for the 32-bit setup program on 64-bit Windows).
// With `create` the folder is made with every missing level. Empty when the
// base folder is unknown, the path is too long, or the folder could not be
// made.
std::wstring ProgramFilesFolder(const std::wstring& sub_folder, bool create, bool prefer_64);

// The default install folder: the Program Files folder (the native one when
// the 64-bit build is installed) + the store folder name for the store
// edition, else company folder + install folder name. Not created here.
std::wstring GetDefaultInstallPath(bool store_source);

// --- Platform part (setup_folders_win.cpp / setup_folders_posix.cpp) --------

// The environment variable "ProgramW6432" when it is set, else the Program
// Files folder of the shell; empty when neither is known.
std::wstring NativeProgramFilesFolder();
// The Program Files folder of the shell as this process sees it.
std::wstring ProcessProgramFilesFolder();
