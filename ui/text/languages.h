#pragma once
// The sixteen languages of the setup window: which language id selects which
// table, the log line that records the choice, the English name and
// three-letter code reported to the statistics, and six layout widths.
//
// Constant data; every function is thread-safe.
#include <array>
#include <cstdint>

// Layout widths in pixels, by index:
//   0 licence-accept check box with its caption (text key 2)
//   1 licence hyperlink (key 3)
//   2 programme-join check box (key 7)
//   3 improvement-programme hyperlink (key 8)
//   4 install button (key 0)
//   5 not used by any page
constexpr int kLanguageWidthCount = 6;
using LanguageWidths = std::array<int, kLanguageWidthCount>;

struct LanguageInfo {
  const char* table;   // stem of the table file in ui/text/tables/, e.g. "de"
  const char* name;    // English name, e.g. "German"
  const char* code;    // three-letter code, e.g. "GER"
  LanguageWidths widths;
};

struct LanguageChoice {
  const LanguageInfo* language;  // never null
  const char* log_format;        // printf format with one %d for the id
};

// The language for a language id: the primary language (low 10 bits) picks
// the row; for Chinese the sublanguage (bits 10-15) 2 means simplified and
// every other sublanguage traditional; Catalan uses the Spanish table; an id
// that matches no row uses English.
LanguageChoice ChooseLanguage(uint32_t language_id);

// The English row, also the fallback of ChooseLanguage.
const LanguageInfo& EnglishLanguage();

// Stem of the second Spanish table, which no language id selects.
constexpr char kSecondSpanishTable[] = "es2";

// The primary language of Japanese (LANG_JAPANESE).
constexpr uint32_t kPrimaryLanguageJapanese = 0x11;

inline uint32_t PrimaryLanguage(uint32_t language_id) { return language_id & 0x3FF; }
