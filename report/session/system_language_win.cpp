/*
 * Asks Windows for the English language name of the user's locale.
 */
#include "report/session/system_language.h"

#include "common/system/windows_headers.h"

std::string SystemLanguageName() {
  char name[32] = {};
  // Zero means failure, a too small buffer included; the caller then gets an empty string.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, name, static_cast<int>(sizeof(name))) == 0) {
    return std::string();
  }
  return name;
}
