#include "app/system/setup_folders.h"

#include "app/config/product_config_access.h"
#include "app/system/folder_tree.h"
#include "common/system/path_join.h"
#include "common/system/windows_facts.h"

namespace {

// The folder part of a path: everything before its last separator (trailing
// separators dropped first), as PathRemoveFileSpec answers it.
std::wstring ParentFolder(const std::wstring& path) {
  const wchar_t separator = PathSeparator();
  size_t end = path.find_last_not_of(separator);
  if (end == std::wstring::npos) return path;
  size_t last = path.find_last_of(separator, end);
  if (last == std::wstring::npos) return {};
  // A root keeps its separator ("C:\", "/").
  if (last == 0 || (last == 2 && path[1] == L':')) return path.substr(0, last + 1);
  return path.substr(0, last);
}

std::wstring JoinIfAny(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty() || name.empty()) return folder;
  return PathJoin(folder, name);
}

}  // namespace

std::wstring DownloadsFolderFor(const std::wstring& documents_folder, const std::wstring& sub_folder,
                                const std::wstring& file_name) {
  // A Documents folder without a parent names no Downloads folder (never
  // one relative to the working folder).
  const std::wstring parent = documents_folder.empty() ? std::wstring() : ParentFolder(documents_folder);
  if (parent.empty()) return {};
  std::wstring folder = JoinIfAny(PathJoin(parent, L"Downloads"), sub_folder);
  return JoinIfAny(folder, file_name);
}

std::wstring DownloadsFolder(const std::wstring& sub_folder, const std::wstring& file_name, bool create) {
  std::wstring folder = DownloadsFolderFor(DocumentsFolder(), sub_folder, L"");
  if (folder.empty()) return {};
  if (create) MakeFolderPath(folder);
  return JoinIfAny(folder, file_name);
}

std::wstring ProgramFilesFolder(const std::wstring& sub_folder, bool create, bool prefer_64) {
  std::wstring base = prefer_64 && Is64BitWindows() ? NativeProgramFilesFolder() : ProcessProgramFilesFolder();
  if (base.empty()) return {};
  std::wstring folder = JoinIfAny(base, sub_folder);
  if (create && !MakeFolderPath(folder)) return {};
  return folder;
}

std::wstring GetDefaultInstallPath(bool store_source) {
  std::wstring relative = DefaultInstallRelativeFolder(store_source ? kStoreAppSource : "");
  return ProgramFilesFolder(relative, false, IsX64Build());
}
