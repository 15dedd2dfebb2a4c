// Checks over every shipped language table: each parses cleanly, holds the
// keys it should, and keeps exactly the placeholders of the English text, so
// a translation can never lose the product name, the seconds or the web
// address, nor gain a format marker the program would not fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/text/embedded_tables.h"
#include "ui/text/language_table.h"
#include "ui/text/languages.h"
#include "ui/text/placeholder.h"
#include "ui/text/text_catalog.h"

namespace {

const std::vector<std::string> kAllStems = {"en", "zh_hant", "zh_hans", "ja", "fr", "de", "ru", "cs", "es",
                                            "hu", "it",      "nl",      "no", "pl", "pt", "sv", "es2"};

size_t Count(const std::wstring& text, const std::wstring& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// printf-style conversions ("%s", "%d", "%ls", "%.2f", "%%"); a percent sign
// followed by a space or a letter that is no conversion ("30% OFF") is text.
std::vector<std::wstring> FormatMarkers(const std::wstring& text) {
  std::vector<std::wstring> markers;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'%') continue;
    size_t j = i + 1;
    while (j < text.size() && (iswdigit(text[j]) || text[j] == L'.')) ++j;
    while (j < text.size() && (text[j] == L'l' || text[j] == L'h')) ++j;
    if (j < text.size() && std::wstring(L"sdiufcxXpS%").find(text[j]) != std::wstring::npos) {
      markers.push_back(text.substr(i, j - i + 1));
      i = j;
    }
  }
  return markers;
}

// Everything of a text that the program or the layout relies on.
std::string Profile(const std::wstring& text) {
  std::ostringstream out;
  out << "product=" << Count(text, kProductNamePlaceholder) << " seconds=" << Count(text, kSecondsPlaceholder)
      << " address=" << Count(text, kTableWebAddress) << " underscores=" << Count(text, L"__")
      << " newlines=" << Count(text, L"\n") << " tabs=" << Count(text, L"\t")
      << " trailing_space=" << (!text.empty() && text.back() == L' ') << " markers=";
  for (const std::wstring& marker : FormatMarkers(text)) out << std::string(marker.begin(), marker.end()) << ",";
  return out.str();
}

std::map<TextKey, std::wstring> LastTexts(const LanguageTable& table) {
  std::map<TextKey, std::wstring> texts;
  for (const TextPair& pair : table.pairs) texts[pair.key] = pair.text;
  return texts;
}

LanguageTable Parse(const std::string& stem) { return ParseLanguageTable(EmbeddedTableSource(stem)); }

TEST(ShippedTablesTest, EveryTableIsEmbedded) {
  std::vector<std::string> stems = EmbeddedTableStems();
  std::sort(stems.begin(), stems.end());
  std::vector<std::string> expected = kAllStems;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stems, expected);
  EXPECT_TRUE(EmbeddedTableSource("xx").empty());
}

TEST(ShippedTablesTest, EveryLanguageRowHasATable) {
  for (uint32_t primary = 0; primary < 0x400; ++primary) {
    for (uint32_t sublanguage : {1u, 2u}) {
      const char* stem = ChooseLanguage(primary | (sublanguage << 10)).language->table;
      EXPECT_FALSE(EmbeddedTableSource(stem).empty()) << stem;
    }
  }
}

class TableTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TableTest, ParsesWithoutErrors) {
  LanguageTable table = Parse(GetParam());
  EXPECT_TRUE(table.errors.empty()) << ::testing::PrintToString(table.errors);
  for (const TextPair& pair : table.pairs) {
    EXPECT_EQ(pair.text.find(L'\uFFFD'), std::wstring::npos) << "key " << pair.key;
  }
}

TEST_P(TableTest, HoldsItsKeys) {
  LanguageTable table = Parse(GetParam());
  std::multiset<TextKey> keys;
  for (const TextPair& pair : table.pairs) keys.insert(pair.key);

  std::multiset<TextKey> expected;
  const std::set<TextKey> norwegian_gaps = {29, 30, 54, 57, 58, 59, 75, 76, 80};
  for (TextKey key = 0; key < kTextKeyCount; ++key) {
    if (GetParam() == "no" && norwegian_gaps.count(key)) continue;
    expected.insert(key);
    if (GetParam() == "pt" && (key == 43 || key == 44)) expected.insert(key);
  }
  EXPECT_EQ(keys, expected);
  size_t expected_pairs = GetParam() == "no" ? 84u : GetParam() == "pt" ? 95u : 93u;
  EXPECT_EQ(table.pairs.size(), expected_pairs);
}

TEST_P(TableTest, KeepsThePlaceholdersOfTheEnglishTexts) {
  std::map<TextKey, std::wstring> english = LastTexts(Parse("en"));
  for (const TextPair& pair : Parse(GetParam()).pairs) {
    EXPECT_EQ(Profile(pair.text), Profile(english[pair.key])) << GetParam() << " key " << pair.key;
  }
}

// The version label replaces "official" by key 56 and then splits the version
// text at spaces, so the word must stay one word.
TEST_P(TableTest, OfficialIsOneWord) {
  std::wstring official = LastTexts(Parse(GetParam()))[56];
  EXPECT_FALSE(official.empty());
  EXPECT_EQ(official.find_first_of(L" \t\n\u00A0"), std::wstring::npos) << GetParam();
}

// A sentence left in English is a line someone forgot to translate.
TEST_P(TableTest, SentencesAreTranslated) {
  if (GetParam() == "en") return;
  std::map<TextKey, std::wstring> english = LastTexts(Parse("en"));
  for (const auto& [key, text] : LastTexts(Parse(GetParam()))) {
    if (english[key].size() < 30) continue;  // short captions ("OK", "Online") may be shared
    EXPECT_NE(text, english[key]) << GetParam() << " key " << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableTest, ::testing::ValuesIn(kAllStems),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(EnglishTableTest, HoldsTheProgramsWording) {
  std::map<TextKey, std::wstring> english = LastTexts(Parse("en"));
  EXPECT_EQ(english[0], L"Click to Install");
  EXPECT_EQ(english[31], L"Windows XP is not suppoeted anymore.");
  EXPECT_EQ(english[45], L"Download failed, please retry or download the offline installer from www.norvikai.com.");
  EXPECT_EQ(english[53], L"Installation will start automatically in XXX seconds.");
  EXPECT_EQ(english[71], L"Here we offer you 30% OFF for Tesmar All-In-One Lifetime Gift.");
  EXPECT_EQ(english[81], L"About XXX seconds left");
  EXPECT_EQ(english[89],
            L"To install __PRODUCT_NAME__, you need to approve and select \"Yes\" on the UAC (User Account Control) "
            L"popup dialog. ");
  EXPECT_EQ(english[92], L"Are you sure to cancel the process? If so, the installation will be stopped.");
}

}  // namespace
