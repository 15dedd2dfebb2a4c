// Host stand-in: POSIX paths have no drive letter, so the file system holding
// the folder (or its nearest existing parent) answers.
#include "app/system/disk_space.h"

#include <filesystem>
#include <system_error>

#include "common/text/text_convert.h"

int64_t FreeSpaceMegabytes(const std::wstring& install_folder) {
  if (install_folder.empty()) return 0;
  std::filesystem::path level = FsPath(install_folder);
  std::error_code error;
  while (!level.empty() && !std::filesystem::exists(level, error)) {
    if (level == level.parent_path()) return 0;
    level = level.parent_path();
  }
  if (level.empty()) return 0;
  std::filesystem::space_info space = std::filesystem::space(level, error);
  if (error) return 0;
  return WholeMegabytes(space.free);
}
