#include "report/token/token_cache.h"

#include <fstream>
#include <iterator>

#include "common/system/path_join.h"
#include "common/text/base64.h"
#include "common/text/text_convert.h"
#include "report/files/atomic_file.h"

const char kTokenCacheFileName[] = "65518339-F04A-4B70-839E-FD168961FDV1";

std::wstring TokenCachePath(const std::wstring& cache_folder) {
  return PathJoin(cache_folder, AnsiToWide(kTokenCacheFileName));
}

bool ReadTokenCache(const std::wstring& path, std::string* document) {
  std::ifstream file(FsPath(path), std::ios::binary);
  if (!file) return false;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Base64Decode(text, document);
}

bool WriteTokenCache(const std::wstring& path, const std::string& document) {
  return WriteFileAtomically(path, Base64Encode(document));
}
