/*
 * Creates a folder path level by level, passing over single failures and judging only whether the
 * whole path is a folder at the end.
 */
#include "app/system/folder_tree.h"

#include <filesystem>
#include <system_error>

#include "common/system/known_folders.h"
#include "common/text/text_convert.h"

namespace {

void CreateOneLevel(const std::wstring& folder) {
  std::error_code ignored;
  std::filesystem::create_directory(FsPath(folder), ignored);
}

}  // namespace

bool MakeFolderPath(const std::wstring& path) {
  if (path.empty() || path.size() > kMaxFolderPathLength) return false;
  const wchar_t separator = PathSeparator();
  // "C:\a\b" tries "C:\" and "C:\a\" here; the last level has no separator behind it and follows
  // after the loop.
  for (size_t at = path.find(separator); at != std::wstring::npos; at = path.find(separator, at + 1)) {
    CreateOneLevel(path.substr(0, at + 1));
  }
  if (path.back() != separator) CreateOneLevel(path);
  std::error_code error;
  return std::filesystem::is_directory(FsPath(path), error);
}
