#pragma once
// Installs a local package in-process: checks its layout, unpacks its 7z
// archive into the install folder and writes the embedded uninstaller as
// "uninstall.exe" beside the package header ("uninstall.exe.bin").
//
// A package that fails any check ends with its package error code before
// anything is extracted: the header, the archive and the uninstaller are all
// checked against the file's length first. The archive is then extracted,
// and the uninstaller written, into a staging folder beside the install
// folder (package_staging.h); the files replace those of an earlier
// installation only when all of that succeeded, and a failure while moving
// them into place undoes the moves. So a corrupt package, or one whose
// archive breaks halfway, leaves the install folder as it was. Nothing is
// written outside the install folder, its staging folder (removed at the
// end) and the temporary copy of a large archive (removed afterwards).
//
// Archives of kLargeArchiveThreshold bytes or more are copied into a
// temporary file and extracted from there, smaller ones are read into memory.
//
// Threads: runs on the caller's thread (the setup window's install thread)
// and blocks it until extraction ends; the archive driver allows one
// extraction per process at a time. The progress function is called on the
// same thread.
#include <cstdint>
#include <functional>
#include <string>

// 500 MiB + 1 byte.
constexpr uint64_t kLargeArchiveThreshold = 524288001;
constexpr int kInstallPackageFailed = -1;

// Whether an archive of `size` bytes is unpacked through a temporary file.
bool UsesTemporaryArchiveFile(uint64_t archive_size, uint64_t threshold = kLargeArchiveThreshold);

// The name of the temporary folder for a large archive: the tick count in
// lower-case hexadecimal followed by "_7z" (e.g. 0x1a2b -> "1a2b_7z").
std::wstring LargeArchiveFolderName(uint32_t tick);

// Reports of an installation, as the window's progress reporter reads them:
// (0, 0) at the start, (100, percent) while the archive unpacks, (1, 0) on
// success and (2, 10001) on failure.
using PackageProgressFunction = std::function<void(int code, int value)>;

struct PackageInstallRequest {
  std::wstring install_folder;  // created with its parents; empty: Program Files + the header's folder name
  std::wstring package_path;
  std::wstring program_files;   // the base for the header's folder name
  bool write_uninstaller = true;
  // Archives of this size or more go through a temporary file; tests lower
  // it to reach that route without a 500 MiB package.
  uint64_t large_archive_threshold = kLargeArchiveThreshold;
};

struct PackageInstallOutcome {
  int result = kInstallPackageFailed;  // 0 on success, negative on failure
  int package_error = 0;               // package_error:: code or a system error; 0 on success
  std::wstring install_folder;         // the folder used (empty when none could be decided)
};

// Installs the package and writes every step to the setup log.
PackageInstallOutcome InstallPackageFile(const PackageInstallRequest& request,
                                         const PackageProgressFunction& progress);
