/*
 * Each switch builds the INI path, checks that the file exists and reads one integer from it, so
 * an unknown Documents folder gives 0 just as a missing file or key does.
 */
#include "common/log/debug_settings.h"

#include <filesystem>
#include <system_error>

#include "common/system/ini_file.h"
#include "common/system/known_folders.h"
#include "common/text/text_convert.h"

std::wstring DebugSettings::FilePath() {
  std::wstring documents = DocumentsFolder();
  if (documents.empty()) return {};
  return documents + PathSeparator() + L"KelDebugConfig.ini";
}

int DebugSettings::ReadKey(const wchar_t* key) {
  std::wstring path = FilePath();
  std::error_code ignored;
  if (path.empty() || !std::filesystem::exists(FsPath(path), ignored)) return 0;
  return ReadIniInt(path, L"root", key, 0);
}

bool DebugSettings::TestMode() {
  // The static is initialised once, even when threads race here, so later edits of the file show
  // only after a restart.
  static const bool on = ReadKey(L"setup_test_mode") == 1;
  return on;
}

bool DebugSettings::ShowInfoView() { return ReadKey(L"show_info_view") == 1; }
int DebugSettings::TestLanguage() { return ReadKey(L"setup_test_language"); }
bool DebugSettings::TokenFromCookies() { return ReadKey(L"test_token_from_cookies") == 1; }
