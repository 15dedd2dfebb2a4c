/*
 * Maps a Windows language id to constant data: a table stem, reporting names, layout widths and a
 * log format. ChooseLanguage reduces the id to its primary language, settles Chinese by
 * sublanguage, and looks up the others in a row table, with English when no row matches. The
 * results point at constants that last as long as the process, so callers may keep the pointers.
 */
#include "ui/text/languages.h"

namespace {

// Widths are positional: here 240 is index 4, the install button.
const LanguageInfo kEnglish{"en", "English", "ENU", {75, 165, 55, 320, 240, 180}};
const LanguageInfo kChineseTraditional{"zh_hant", "Chinese(Traditional)", "CHT", {52, 95, 52, 170, 180, 180}};
const LanguageInfo kChineseSimplified{"zh_hans", "Chinese(Simplified)", "CHS", {52, 95, 52, 170, 180, 180}};
const LanguageInfo kJapanese{"ja", "Japanese", "JPN", {52, 165, 52, 295, 320, 180}};
const LanguageInfo kFrench{"fr", "French", "FRA", {85, 220, 90, 420, 300, 180}};
const LanguageInfo kGerman{"de", "German", "GER", {105, 190, 105, 450, 180, 180}};
const LanguageInfo kRussian{"ru", "Russian", "RUS", {88, 360, 143, 400, 180, 180}};
const LanguageInfo kCzech{"cs", "Czech", "CSY", {90, 270, 90, 360, 300, 180}};
const LanguageInfo kSpanish{"es", "Spanish", "ESP", {80, 280, 80, 460, 180, 180}};
const LanguageInfo kHungarian{"hu", "Hungarian", "HUN", {100, 220, 110, 410, 180, 180}};
const LanguageInfo kItalian{"it", "Italian", "ITA", {90, 270, 105, 480, 180, 180}};
const LanguageInfo kDutch{"nl", "Dutch", "NLD", {103, 260, 103, 360, 180, 180}};
const LanguageInfo kNorwegian{"no", "Norwegian", "NOR", {65, 130, 75, 360, 200, 180}};
const LanguageInfo kPolish{"pl", "Polish", "POL", {85, 260, 72, 300, 180, 180}};
// Ids 0x0416 and 0x0816 share primary language 0x16, so both get this row and its code "BRA".
const LanguageInfo kPortuguese{"pt", "Portuguese", "BRA", {75, 230, 85, 470, 180, 180}};
const LanguageInfo kSwedish{"sv", "Swedish", "SVE", {93, 160, 70, 320, 180, 180}};

// One primary language and its result. Several rows may share a language, as 0x03 and 0x0A do,
// while keeping their own log line. The format must keep exactly one %d, because the catalog
// passes it to LogPrintf with the id as its only argument.
struct PrimaryRow {
  uint32_t primary;
  const LanguageInfo* language;
  const char* log_format;
};

// Chinese is not listed: its sublanguage decides the table.
constexpr PrimaryRow kRows[] = {
    {0x03, &kSpanish, "Language is CATALA(XiBanYa), id = %d"},
    {0x05, &kCzech, "Language is CZ(JieKe), id = %d"},
    {0x07, &kGerman, "Language is DE(DeGuo), id = %d"},
    {0x0A, &kSpanish, "Language is SPANISH(XiBanYa), id = %d"},
    {0x0C, &kFrench, "Language is FR(FaGuo), id = %d"},
    {0x0E, &kHungarian, "Language is HU(XiongYaLi), id = %d"},
    {0x10, &kItalian, "Language is IT(YiDaLi), id = %d"},
    {0x11, &kJapanese, "Language is JP(RiBen), id = %d"},
    {0x13, &kDutch, "Language is NL(HeLan), id = %d"},
    {0x14, &kNorwegian, "Language is NO(NuoWei), id = %d"},
    {0x15, &kPolish, "Language is PL(BoLan), id = %d"},
    {0x16, &kPortuguese, "Language is PT(PuTaoYa), id = %d"},
    {0x19, &kRussian, "Language is RU(ErLuoSi), id = %d"},
    {0x1D, &kSwedish, "Language is SVE(RuiDian), id = %d"},
};

constexpr uint32_t kPrimaryChinese = 0x04;
constexpr uint32_t kSublanguageChineseSimplified = 2;

}  // namespace

const LanguageInfo& EnglishLanguage() { return kEnglish; }

LanguageChoice ChooseLanguage(uint32_t language_id) {
  // For example, 0x0407 leaves 0x07, the German row. 0x0804 leaves 0x04, and its upper bits,
  // 0x0804 >> 10 = 2, select simplified Chinese; 0x0404 gives 1 and so traditional.
  uint32_t primary = PrimaryLanguage(language_id);
  if (primary == kPrimaryChinese) {
    // The sublanguage is read from the 16-bit language id only, so a locale
    // id with sort bits above it still names its sublanguage.
    if (((language_id & 0xFFFF) >> 10) == kSublanguageChineseSimplified) {
      return {&kChineseSimplified, "Language is CHS(JianTi), id = %d"};
    }
    return {&kChineseTraditional, "Language is ZH(FanTi), id = %d"};
  }
  // Each primary value occurs once in the table, so the order of the rows does not affect the
  // result.
  for (const PrimaryRow& row : kRows) {
    if (row.primary == primary) return {row.language, row.log_format};
  }
  // English has no row of its own: 0x0409 arrives here too, as does id 0.
  return {&kEnglish, "Language is EN, id = %d"};
}
