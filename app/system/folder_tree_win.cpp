// Folder deletion with the system's own enumeration, which tells reparse
// points (junctions, symbolic links) apart from real folders.
#include "app/system/folder_tree.h"

#include "common/system/win_handles.h"

namespace {

bool IsDotEntry(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

bool IsLinkedFolder(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void DeleteEntry(const std::wstring& path, const WIN32_FIND_DATAW& entry) {
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::DeleteFileW(path.c_str());
  } else if (IsLinkedFolder(entry)) {
    // Removes the link; entering it would empty the folder it points to.
    ::RemoveDirectoryW(path.c_str());
  } else {
    DeleteFolderTree(path);
  }
}

}  // namespace

bool DeleteFolderTree(const std::wstring& folder) {
  if (folder.empty()) return false;
  std::wstring prefix = folder.back() == L'\\' ? folder : folder + L'\\';
  {
    WIN32_FIND_DATAW entry = {};
    ScopedFindHandle search(::FindFirstFileW((prefix + L"*.*").c_str(), &entry));
    if (!search.valid()) return false;
    do {
      if (!IsDotEntry(entry.cFileName)) DeleteEntry(prefix + entry.cFileName, entry);
    } while (::FindNextFileW(search.get(), &entry));
  }  // the search handle is closed before the folder goes
  ::RemoveDirectoryW(folder.c_str());
  return true;
}
