/*
 * Maps the package mode's numeric error codes to the fixed names used in reports, through one
 * switch without state.
 */
#include "package/package_error.h"

std::string PackageErrorName(int code) {
  switch (code) {
    case package_error::kNoError: return "NoError";
    case package_error::kPointNull: return "PointNull";
    case package_error::kSetupFileError: return "SetupFileError";
    case package_error::kDirWriteError: return "DirWriteError";
    case package_error::kMallocError: return "MallocBrror";  // the name reports have always carried
    case package_error::kInstallFileError: return "InstallFileError";
    case package_error::kOpenFileError: return "OpenFileError";
    case package_error::kOffsetError: return "OffsetError";
    case package_error::kReadFileError: return "ReadFileError";
    case package_error::kUnzipFileError: return "UnzipFileError";
    // Numbers outside the list stay readable as they are: a system error 2 becomes "2".
    default: return std::to_string(code);
  }
}
