#include "ui/controls/line_widths.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kEnglish = 0x0409;
constexpr uint16_t kJapanese = 0x0411;
constexpr uint16_t kChineseSimplified = 0x0804;
constexpr uint16_t kGerman = 0x0407;

// Every character 10 pixels wide except the space (4) and 'W' (30).
class FixedWidthMeasurer : public ITextMeasurer {
 public:
  int32_t TextWidth(const std::wstring& text) override {
    int32_t width = 0;
    for (wchar_t c : text) width += c == L' ' ? 4 : c == L'W' ? 30 : 10;
    ++calls;
    return width;
  }
  int calls = 0;
};

struct LineCase {
  const char* name;
  std::wstring text;
  int32_t available;
  uint16_t lang;
  std::vector<int32_t> expected;
};

class LineWidthsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineWidthsTest, BreaksAsTheControlWraps) {
  const LineCase& c = GetParam();
  FixedWidthMeasurer measurer;
  EXPECT_EQ(ComputeLineWidths(c.text, c.available, c.lang, measurer), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineWidthsTest,
    ::testing::Values(
        LineCase{"WholeTextFits", L"ab cd", 100, kEnglish, {44}},
        LineCase{"ExactFitIsOneLine", L"ab cd", 44, kEnglish, {44}},
        LineCase{"EmptyText", L"", 10, kEnglish, {0}},
        // Three words, two fit: "aa" + " bb", then " cc" with its space.
        LineCase{"WordsTwoOfThreeFit", L"aa bb cc", 50, kEnglish, {44, 24}},
        // The word after an overflowing one is measured without its space:
        // 24 + "dd" (20) = 44 fits in 46, 24 + " dd" (24) would not.
        LineCase{"WordAfterOverflowHasNoSpace", L"aa bb cc dd", 46, kEnglish, {44, 44}},
        // A first word wider than the line yields an empty first line.
        LineCase{"FirstWordTooWide", L"aaaaaa bb", 50, kEnglish, {0, 60, 20}},
        LineCase{"RunsOfSpacesMakeNoEmptyWords", L"aa  bb", 30, kEnglish, {20, 24}},
        LineCase{"GermanBreaksAtSpaces", L"ab cd", 25, kGerman, {20, 24}},
        // No space: by characters whatever the language.
        LineCase{"NoSpaceBreaksByCharacters", L"abcdefg", 25, kEnglish, {20, 20, 20, 10}},
        LineCase{"JapaneseTextOnEnglishSystem", L"\u3042\u3044\u3046", 25, kEnglish, {20, 10}},
        // On a Japanese or Chinese system even a text with spaces breaks by characters.
        LineCase{"JapaneseSystemIgnoresSpaces", L"ab cd", 25, kJapanese, {24, 20}},
        LineCase{"ChineseSystemIgnoresSpaces", L"ab cd", 25, kChineseSimplified, {24, 20}},
        // A character wider than the line on its own: an empty line first.
        LineCase{"SingleCharacterTooWide", L"W", 25, kEnglish, {0, 30}},
        LineCase{"WideCharacterInTheMiddle", L"aWb", 25, kEnglish, {10, 30, 10}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(BreaksByCharacterTest, DependsOnSpacesAndSystemLanguage) {
  EXPECT_TRUE(BreaksByCharacter(L"nospace", kEnglish));
  EXPECT_FALSE(BreaksByCharacter(L"has space", kEnglish));
  EXPECT_TRUE(BreaksByCharacter(L"has space", kJapanese));
  EXPECT_TRUE(BreaksByCharacter(L"has space", 0x0404));   // Chinese (Taiwan)
  EXPECT_FALSE(BreaksByCharacter(L"has space", 0x0412));  // Korean breaks at spaces
}

}  // namespace
