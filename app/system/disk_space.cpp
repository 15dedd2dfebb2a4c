/*
 * Turns a folder into its drive's root and bytes into megabytes.
 */
#include "app/system/disk_space.h"

std::wstring DriveRootOf(const std::wstring& folder) {
  if (folder.empty()) return {};
  // A UNC path gives "\:\", which names no drive.
  return std::wstring(1, folder[0]) + L":\\";
}

int64_t WholeMegabytes(uint64_t bytes) { return static_cast<int64_t>(bytes / 1024 / 1024); }
