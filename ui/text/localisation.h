#pragma once
// The process-wide texts of the setup program.
//
// The setup window's initialisation calls SelectLanguage once (product name,
// language id 0 = the system language); from then on every page, control and
// message box asks for its texts by key. Before SelectLanguage every key
// yields "UnKnow" and the widths are 0.
//
// Threads: every function may be called from any thread (the window thread,
// the paint threads, the install and report threads); see TextCatalog for the
// locking. The texts are returned by value.
#include <cstdint>
#include <string>

#include "ui/text/text_catalog.h"
#include "ui/text/text_key.h"

// Chooses the language: `language_id` 0 (low 16 bits 0) means
// GetSystemDefaultLangID; a nonzero `setup_test_language` in the debug
// settings file overrides both. Returns 1.
int SelectLanguage(const std::wstring& product_name, uint32_t language_id);

// Text of the key in the chosen language, "__PRODUCT_NAME__" filled in;
// "UnKnow" for a key outside 0-92 or before SelectLanguage.
std::wstring GetString(TextKey key);

// The same in English (the uninstall survey reports its reasons in English).
std::wstring GetEnglishString(TextKey key);

// Layout width 0-5 of the chosen language (see languages.h); 0 otherwise.
int GetLanguageWidth(int index);

// Three-letter code ("ENU", "GER", ...) and English name of the chosen
// language, for the statistics; empty before SelectLanguage.
std::string GetLanguageCode();
std::string GetLanguageName();

// True when the system's default language is Japanese (the tester override is
// not consulted); picks a font face and some font sizes.
bool IsJapaneseSystem();

// The catalog behind the functions above, reading the real system language
// and the debug settings file.
TextCatalog& ProcessTextCatalog();
