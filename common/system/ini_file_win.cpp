/*
 * GetPrivateProfileIntW does the parsing; its unsigned result is cast back so negative values
 * survive.
 */
#include "common/system/ini_file.h"

#include "common/system/windows_headers.h"

int ReadIniInt(const std::wstring& path, const std::wstring& section, const std::wstring& key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntW(section.c_str(), key.c_str(), fallback, path.c_str()));
}
