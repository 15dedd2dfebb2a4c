#pragma once
// The local package mode's error codes. One process-wide value per run (the
// last failure wins); it goes into the setup log, the statistics record and
// the final report. Codes that are not listed here are the system error of a
// failed file open.
//
// Pure functions: any thread may call them.
#include <string>

namespace package_error {
constexpr int kNoError = 0;
constexpr int kPointNull = 10000;         // no package path was given
constexpr int kSetupFileError = 10001;    // the failure value every failed unpack reports
constexpr int kDirWriteError = 10002;     // the install folder is missing after creating it
constexpr int kMallocError = 10003;       // no buffer for the archive
constexpr int kInstallFileError = 10004;  // (named only)
constexpr int kOpenFileError = 10005;     // (named only)
constexpr int kOffsetError = 10006;       // the header lies (partly) beyond the end of the file
constexpr int kReadFileError = 10007;     // the archive or the uninstaller lies beyond the end of the file
constexpr int kUnzipFileError = 10008;    // extraction failed
}  // namespace package_error

// The fixed name of a package error code ("NoError", "PointNull", ...,
// "UnzipFileError"; 10003 keeps its historic spelling "MallocBrror"), or the
// code in decimal for a system error.
std::string PackageErrorName(int code);
