/*
 * Builds folder paths from environment variables without checking that the folders exist.
 */
#include "common/system/known_folders.h"

#include <cstdlib>

#include "common/text/text_convert.h"

namespace {

std::wstring UnderHome(const char* relative) {
  const char* home = std::getenv("HOME");
  // An empty HOME would otherwise give "/Documents", a folder at the file system root.
  if (home == nullptr || *home == '\0') return {};
  return Utf8ToWide(std::string(home) + "/" + relative);
}

}  // namespace

std::wstring DocumentsFolder() { return UnderHome("Documents"); }
std::wstring RoamingAppDataFolder() { return UnderHome("AppData/Roaming"); }

std::wstring TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return Utf8ToWide(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

wchar_t PathSeparator() { return L'/'; }
