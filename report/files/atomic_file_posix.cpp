#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "common/text/text_convert.h"
#include "report/files/atomic_file.h"

bool ReplaceFileWith(const std::wstring& from, const std::wstring& to) {
  const std::string from_path = WideToUtf8(from);
  // The data must be on disk before the rename makes it the target.
  const int fd = open(from_path.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return std::rename(from_path.c_str(), WideToUtf8(to).c_str()) == 0;
}
