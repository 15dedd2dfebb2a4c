/*
 * Checks how a Windows language id selects the text table, codes and layout widths of the program.
 * ChooseLanguage returns a pointer to a language row together with a log format, and ids without a
 * row of their own get English. The first table goes through ids, including regional variants and
 * unknown values; the second compares the six layout widths of each selected row.
 */
#include "ui/text/languages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct ChoiceCase {
  uint32_t id;
  const char* table;
  const char* code;
  const char* name;
  // Belongs to the choice and not to the language row: 0x0403 and 0x0C0A share the Spanish row but
  // log different texts.
  const char* log_format;
};

class ChooseLanguageTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseLanguageTest, PicksRow) {
  const ChoiceCase& c = GetParam();
  LanguageChoice choice = ChooseLanguage(c.id);
  // Fatal, because the checks below read through the pointer.
  ASSERT_NE(choice.language, nullptr);
  EXPECT_STREQ(choice.language->table, c.table);
  EXPECT_STREQ(choice.language->code, c.code);
  EXPECT_STREQ(choice.language->name, c.name);
  EXPECT_STREQ(choice.log_format, c.log_format);
}

// Regional variants mostly share a row, as 0x0407 and 0x0807 do for German. Chinese is the
// exception: 0x0804 gives the simplified table and the other four regions listed give the
// traditional one, so the low byte alone cannot decide. For 0x20804 only the low 16 bits count,
// which leaves 0x0804. Both 0 and 0xFFFF fall back to English instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Ids, ChooseLanguageTest,
    ::testing::Values(
        ChoiceCase{0x0409, "en", "ENU", "English", "Language is EN, id = %d"},
        ChoiceCase{0x0809, "en", "ENU", "English", "Language is EN, id = %d"},
        ChoiceCase{0x0403, "es", "ESP", "Spanish", "Language is CATALA(XiBanYa), id = %d"},
        ChoiceCase{0x0804, "zh_hans", "CHS", "Chinese(Simplified)", "Language is CHS(JianTi), id = %d"},
        ChoiceCase{0x0404, "zh_hant", "CHT", "Chinese(Traditional)", "Language is ZH(FanTi), id = %d"},
        ChoiceCase{0x0C04, "zh_hant", "CHT", "Chinese(Traditional)", "Language is ZH(FanTi), id = %d"},
        ChoiceCase{0x1004, "zh_hant", "CHT", "Chinese(Traditional)", "Language is ZH(FanTi), id = %d"},
        ChoiceCase{0x1404, "zh_hant", "CHT", "Chinese(Traditional)", "Language is ZH(FanTi), id = %d"},
        // A locale id whose sort bits sit above the 16-bit language id.
        ChoiceCase{0x20804, "zh_hans", "CHS", "Chinese(Simplified)", "Language is CHS(JianTi), id = %d"},
        ChoiceCase{0x0405, "cs", "CSY", "Czech", "Language is CZ(JieKe), id = %d"},
        ChoiceCase{0x0407, "de", "GER", "German", "Language is DE(DeGuo), id = %d"},
        ChoiceCase{0x0807, "de", "GER", "German", "Language is DE(DeGuo), id = %d"},
        ChoiceCase{0x0C0A, "es", "ESP", "Spanish", "Language is SPANISH(XiBanYa), id = %d"},
        ChoiceCase{0x080A, "es", "ESP", "Spanish", "Language is SPANISH(XiBanYa), id = %d"},
        ChoiceCase{0x040C, "fr", "FRA", "French", "Language is FR(FaGuo), id = %d"},
        ChoiceCase{0x040E, "hu", "HUN", "Hungarian", "Language is HU(XiongYaLi), id = %d"},
        ChoiceCase{0x0410, "it", "ITA", "Italian", "Language is IT(YiDaLi), id = %d"},
        ChoiceCase{0x0411, "ja", "JPN", "Japanese", "Language is JP(RiBen), id = %d"},
        ChoiceCase{0x0413, "nl", "NLD", "Dutch", "Language is NL(HeLan), id = %d"},
        ChoiceCase{0x0414, "no", "NOR", "Norwegian", "Language is NO(NuoWei), id = %d"},
        ChoiceCase{0x0814, "no", "NOR", "Norwegian", "Language is NO(NuoWei), id = %d"},
        ChoiceCase{0x0415, "pl", "POL", "Polish", "Language is PL(BoLan), id = %d"},
        ChoiceCase{0x0416, "pt", "BRA", "Portuguese", "Language is PT(PuTaoYa), id = %d"},
        ChoiceCase{0x0816, "pt", "BRA", "Portuguese", "Language is PT(PuTaoYa), id = %d"},
        ChoiceCase{0x0419, "ru", "RUS", "Russian", "Language is RU(ErLuoSi), id = %d"},
        ChoiceCase{0x041D, "sv", "SVE", "Swedish", "Language is SVE(RuiDian), id = %d"},
        // No row: English.
        ChoiceCase{0x0412, "en", "ENU", "English", "Language is EN, id = %d"},  // Korean
        ChoiceCase{0x0401, "en", "ENU", "English", "Language is EN, id = %d"},  // Arabic
        ChoiceCase{0x0406, "en", "ENU", "English", "Language is EN, id = %d"},  // Danish
        ChoiceCase{0x0000, "en", "ENU", "English", "Language is EN, id = %d"},
        ChoiceCase{0xFFFF, "en", "ENU", "English", "Language is EN, id = %d"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return "id_" + std::to_string(info.param.id); });

struct WidthCase {
  uint32_t id;
  // Six values compared by position, so their order must match the fields of LanguageWidths.
  LanguageWidths widths;
};

class LanguageWidthsTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(LanguageWidthsTest, MatchLayout) {
  // The six widths are compared as one value, so a change to a single width fails the whole case
  // for that language.
  EXPECT_EQ(ChooseLanguage(GetParam().id).language->widths, GetParam().widths);
}

// Each text table named in the cases above has at least one id here. Spanish has two, and 0x0C0A
// and 0x0403 expect equal widths because they select the same language. The two Chinese tables are
// separate, yet their widths are the same. When a row's widths change, the line here has to change
// with it.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageWidthsTest,
    ::testing::Values(WidthCase{0x0409, {75, 165, 55, 320, 240, 180}}, WidthCase{0x0404, {52, 95, 52, 170, 180, 180}},
                      WidthCase{0x0804, {52, 95, 52, 170, 180, 180}}, WidthCase{0x0411, {52, 165, 52, 295, 320, 180}},
                      WidthCase{0x040C, {85, 220, 90, 420, 300, 180}}, WidthCase{0x0407, {105, 190, 105, 450, 180, 180}},
                      WidthCase{0x0419, {88, 360, 143, 400, 180, 180}}, WidthCase{0x0405, {90, 270, 90, 360, 300, 180}},
                      WidthCase{0x0C0A, {80, 280, 80, 460, 180, 180}}, WidthCase{0x0403, {80, 280, 80, 460, 180, 180}},
                      WidthCase{0x040E, {100, 220, 110, 410, 180, 180}}, WidthCase{0x0410, {90, 270, 105, 480, 180, 180}},
                      WidthCase{0x0413, {103, 260, 103, 360, 180, 180}}, WidthCase{0x0414, {65, 130, 75, 360, 200, 180}},
                      WidthCase{0x0415, {85, 260, 72, 300, 180, 180}}, WidthCase{0x0416, {75, 230, 85, 470, 180, 180}},
                      WidthCase{0x041D, {93, 160, 70, 320, 180, 180}}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return "id_" + std::to_string(info.param.id); });

}  // namespace
