#pragma once
// Free space on the drive of an install folder, in whole megabytes, for the
// pre-install check.
//
// Threads: any thread.
#include <cstdint>
#include <string>

// The root of the drive named by the folder's first character ("X:\"); empty
// for an empty folder.
std::wstring DriveRootOf(const std::wstring& folder);

// Bytes in whole megabytes (bytes / 1024 / 1024, rounded down).
int64_t WholeMegabytes(uint64_t bytes);

// Free bytes available on the drive of `install_folder` (GetDiskFreeSpaceEx of
// DriveRootOf), in whole megabytes; 0 when the drive cannot be asked (an
// empty folder, a letter naming no drive, a UNC path). Host builds answer the
// free space of the file system holding the folder's nearest existing level.
int64_t FreeSpaceMegabytes(const std::wstring& install_folder);
