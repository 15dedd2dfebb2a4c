#pragma once
// Moving aside the files a running program may hold before the package is
// unpacked, and deleting them when the product is removed (see
// locked_files.h for the list and the paths).
//
// Windows-only. Threads: the install and uninstall worker threads.
#include <string>
#include <vector>

// Sets *restart_needed to false; deletes a leftover "InstallerTemp" in the
// install folder and creates it again empty (only for a non-empty install
// folder); moves every listed file that exists into it
// (MoveFileExW with MOVEFILE_COPY_ALLOWED), logging "MoveFileEx error :
// ..." for one that cannot be moved. Logs "Begin move file of delay
// remove.", "move file <n>" and "end move file of delay remove.". True.
bool MoveLockedFilesAside(const std::wstring& install_folder, const std::vector<std::wstring>& entries,
                          bool* restart_needed);

// Deletes every listed file that exists; when one cannot be deleted the
// processes of that executable name are ended (wherever they run from).
void DeleteListedFiles(const std::wstring& install_folder, const std::vector<std::wstring>& entries);
