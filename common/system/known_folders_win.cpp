/*
 * Asks the shell for the user's folders and the system for the temp folder, turning a failure into
 * an empty string.
 */
#include "common/system/known_folders.h"

#include "common/system/windows_headers.h"
#include <shlobj.h>

std::wstring DocumentsFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

std::wstring RoamingAppDataFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

std::wstring TempFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, path);
  // Zero means failure; a result above MAX_PATH is the size needed, not a length written.
  if (n == 0 || n > MAX_PATH) return {};
  std::wstring out(path, n);
  // GetTempPathW ends its path with a backslash; dropping it matches the other folders, so
  // "C:\Temp\" becomes "C:\Temp".
  if (!out.empty() && out.back() == L'\\') out.pop_back();
  return out;
}

wchar_t PathSeparator() { return L'\\'; }
