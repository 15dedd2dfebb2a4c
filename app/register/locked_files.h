#pragma once
// Files of the product that a running program may hold open: before the
// package is unpacked they are moved into "InstallerTemp" in the install
// folder (a moved file can be replaced even while it is in use), and when the
// product is removed they are deleted. The list is the product
// configuration's extra processes-to-close, each a name relative to the
// install folder. These are the paths; MoveLockedFilesAside and
// DeleteListedFiles (locked_files_win.h) act on them.
//
// Pure functions: any thread may call them.
#include <string>
#include <vector>

constexpr const wchar_t* kInstallerTempFolderName = L"InstallerTemp";

// install folder\InstallerTemp
std::wstring InstallerTempFolder(const std::wstring& install_folder);

struct FileMove {
  std::wstring from;  // install folder\entry
  std::wstring to;    // install folder\InstallerTemp\entry
};

// One move per listed entry, in list order.
std::vector<FileMove> LockedFileMoves(const std::wstring& install_folder, const std::vector<std::wstring>& entries);
