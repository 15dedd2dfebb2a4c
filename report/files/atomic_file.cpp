#include "report/files/atomic_file.h"

#include <filesystem>
#include <fstream>

#include "common/text/text_convert.h"

std::wstring TemporaryPathFor(const std::wstring& target) { return target + L".part"; }

bool RemoveFileIfPresent(const std::wstring& path) {
  std::error_code error;
  std::filesystem::remove(FsPath(path), error);
  return !error;
}

bool WriteFileAtomically(const std::wstring& target, const std::string& bytes) {
  const std::wstring temporary = TemporaryPathFor(target);
  {
    std::ofstream file(FsPath(temporary), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file) {
      file.close();
      RemoveFileIfPresent(temporary);
      return false;
    }
  }
  if (ReplaceFileWith(temporary, target)) return true;
  RemoveFileIfPresent(temporary);
  return false;
}
