/*
 * Locates, reads and writes the cached user document, stored as Base64 text. An empty path stands
 * for "no cache" throughout: the path builders return it when a part is missing, and reading and
 * writing answer it with false. Callers can therefore chain the calls without checking in between.
 */
#include "report/token/token_cache.h"

#include <fstream>
#include <iterator>

#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/base64.h"
#include "common/text/text_convert.h"
#include "report/files/atomic_file.h"
#include "report/record/json_object.h"

const char kTokenCacheFileName[] = "65518339-F04A-4B70-839E-FD168961FDV1";

std::wstring TokenCachePath(const std::wstring& cache_folder) {
  // On Windows "C:cache" and "\cache" count as relative too, because an absolute path needs both a
  // drive or share and a root directory.
  if (cache_folder.empty() || !FsPath(cache_folder).is_absolute()) return std::wstring();
  return PathJoin(cache_folder, AnsiToWide(kTokenCacheFileName));
}

std::wstring MakerTokenCacheFolder(const std::wstring& company_folder) {
  const std::wstring app_data = RoamingAppDataFolder();
  if (app_data.empty() || company_folder.empty()) return std::wstring();
  return PathJoin(app_data, company_folder);
}

// The output is assigned only after both the Base64 and the JSON check pass, so on false the
// caller's string is unchanged. Text that does not parse gives a null pointer, which
// cJSON_IsObject answers with false.
bool ReadTokenCache(const std::wstring& path, std::string* document) {
  if (path.empty()) return false;
  std::ifstream file(FsPath(path), std::ios::binary);
  if (!file) return false;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string decoded;
  if (!Base64Decode(text, &decoded)) return false;
  // Base64 cut at a group boundary still decodes: the JSON has to hold too.
  if (!cJSON_IsObject(ParseJson(decoded).get())) return false;
  *document = std::move(decoded);
  return true;
}

bool WriteTokenCache(const std::wstring& path, const std::string& document) {
  if (path.empty()) return false;
  return WriteFileAtomically(path, Base64Encode(document));
}
