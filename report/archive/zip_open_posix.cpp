#include <minizip/zip.h>

#include "common/text/text_convert.h"
#include "report/archive/jzip.h"

void* OpenZipForWriting(const std::wstring& path) {
  return zipOpen64(WideToUtf8(path).c_str(), APPEND_STATUS_CREATE);
}
