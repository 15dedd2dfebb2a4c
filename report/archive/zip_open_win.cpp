// iowin32.h uses Windows types and zlib's OF() macro without including
// their headers, so <windows.h> and zip.h come first.
// clang-format off
#include "common/system/windows_headers.h"
#include <minizip/zip.h>
#include <minizip/iowin32.h>
// clang-format on

#include "report/archive/jzip.h"

void* OpenZipForWriting(const std::wstring& path) {
  // The wide-character file functions, so any path the user has works.
  zlib_filefunc64_def functions;
  fill_win32_filefunc64W(&functions);
  return zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
}
