#include "app/system/disk_space.h"

#include "common/system/windows_headers.h"

int64_t FreeSpaceMegabytes(const std::wstring& install_folder) {
  std::wstring root = DriveRootOf(install_folder);
  // An empty root would ask about the current folder's drive instead.
  if (root.empty()) return 0;
  ULARGE_INTEGER available_to_caller = {};
  ULARGE_INTEGER total = {};
  ULARGE_INTEGER total_free = {};
  if (!::GetDiskFreeSpaceExW(root.c_str(), &available_to_caller, &total, &total_free)) return 0;
  return WholeMegabytes(total_free.QuadPart);
}
