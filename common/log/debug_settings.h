#pragma once
// Tester switches read from "KelDebugConfig.ini" directly in the user's
// Documents folder, section "root". Every key is off (0) when the file or
// the key is missing; a switch is on only when its value is exactly 1.
//
// Thread-safe. `TestMode` is read once per process and remembered; the other
// queries read the file on every call.
#include <string>

class DebugSettings {
 public:
  static bool TestMode();             // setup_test_mode
  static bool ShowInfoView();         // show_info_view
  static int TestLanguage();          // setup_test_language, 0 = not set
  static bool TokenFromCookies();     // test_token_from_cookies

  // Documents folder + "KelDebugConfig.ini".
  static std::wstring FilePath();

  // Reads one key of section "root"; 0 when the file or key is missing.
  static int ReadKey(const wchar_t* key);
};
