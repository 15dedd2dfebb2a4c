#pragma once
// The system's folder picker for the install folder: the dialog opens on the
// current folder and answers the folder the user chose.
//
// Windows-only. Threads: the calling thread shows a modal dialog and runs
// its messages until the user closes it; COM is initialised (apartment) on
// that thread for the time of the call and released afterwards.
#include <optional>
#include <string>

#include "common/system/windows_headers.h"

// SHBrowseForFolderW with file-system folders only and the new dialog style
// (flags 65), `title` above the tree, owned by `owner_or_null`; the current
// folder is selected when the dialog opens (it should exist, or nothing is
// selected). Answers the chosen folder's path, or nothing when the user
// cancels or the choice has no file-system path; the thread's last error is
// then the one the picker left.
std::optional<std::wstring> BrowseForInstallFolder(HWND owner_or_null, const std::wstring& current,
                                                   const std::wstring& title);
