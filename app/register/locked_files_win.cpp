/*
 * Carries out on disk the moves that LockedFileMoves computes, and deletes the same listed files
 * on removal. A file that cannot be moved is logged and the next one tried, so the result stays
 * true and only the log tells of it.
 */
#include "app/register/locked_files_win.h"

#include "app/register/locked_files.h"
#include "app/system/folder_tree.h"
#include "app/system/product_processes.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include "common/system/windows_headers.h"
#include "common/text/text_convert.h"

namespace {

bool FileExists(const std::wstring& path) {
  return !path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The executable name of a listed entry: the text after its last separator.
std::wstring FileNameOf(const std::wstring& entry) {
  // Either separator ends the folder part: "bin\tool.exe" and "bin/tool.exe" both give "tool.exe".
  const size_t slash = entry.find_last_of(L"\\/");
  return slash == std::wstring::npos ? entry : entry.substr(slash + 1);
}

}  // namespace

bool MoveLockedFilesAside(const std::wstring& install_folder, const std::vector<std::wstring>& entries,
                          bool* restart_needed) {
  *restart_needed = false;
  const std::wstring temp = InstallerTempFolder(install_folder);
  if (!install_folder.empty()) {
    // Left over from an earlier run; it is made again empty.
    DeleteFolderTree(temp);
    MakeFolderPath(temp);
  }
  LogPrintf("Begin move file of delay remove.\n");
  LogPrintf("move file %d\n", static_cast<int>(entries.size()));
  for (const FileMove& move : LockedFileMoves(install_folder, entries)) {
    if (!FileExists(move.from)) continue;
    // No replace flag is given, so a file already standing at the target would make the move fail;
    // that is why the folder is emptied first.
    if (!::MoveFileExW(move.from.c_str(), move.to.c_str(), MOVEFILE_COPY_ALLOWED)) {
      LogPrintf("MoveFileEx error : %p. old=%s, new=%s\n",
                reinterpret_cast<void*>(static_cast<uintptr_t>(::GetLastError())), WideToAnsi(move.from).c_str(),
                WideToAnsi(move.to).c_str());
    }
  }
  LogPrintf("end move file of delay remove.\n");
  return true;
}

void DeleteListedFiles(const std::wstring& install_folder, const std::vector<std::wstring>& entries) {
  for (const std::wstring& entry : entries) {
    const std::wstring path = PathJoin(install_folder, entry);
    // The process is ended only after a failed deletion, and the file is not tried again here.
    if (FileExists(path) && !::DeleteFileW(path.c_str())) EndProcessByName(FileNameOf(entry), L"");
  }
}
