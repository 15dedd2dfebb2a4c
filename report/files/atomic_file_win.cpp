#include "common/system/windows_headers.h"
#include "report/files/atomic_file.h"

bool ReplaceFileWith(const std::wstring& from, const std::wstring& to) {
  // WRITE_THROUGH: the call returns once the data and the rename are on disk.
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
