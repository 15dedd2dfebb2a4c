/*
 * Tests how a TextCatalog turns a language selection into texts, widths, codes and a log line. The
 * fixture hands the catalog two callbacks over atomics, one for the system language and one for
 * the tester's override, so a test sets these before it calls SelectLanguage. A hook on the
 * process-wide log collects the messages. Many expected texts are read from the embedded tables
 * with the same parser, and others are spelled out where the exact wording or the filled-in
 * product name matters.
 */
#include "ui/text/text_catalog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/log/ilog.h"
#include "ui/text/embedded_tables.h"
#include "ui/text/language_table.h"

namespace {

// The text the given table file holds for a key (its last pair), or empty.
std::wstring TableText(const char* stem, TextKey key) {
  std::wstring text;
  for (const TextPair& pair : ParseLanguageTable(EmbeddedTableSource(stem)).pairs) {
    if (pair.key == key) text = pair.text;
  }
  return text;
}

// A catalog with an injected system language and tester override, and the
// log lines it writes.
class TextCatalogTest : public ::testing::Test {
 protected:
  // The callbacks read the atomics when they are called, not when the catalog is built, so a test
  // can change the languages between two selections.
  TextCatalogTest()
      : catalog_([this] { return system_language_.load(); }, [this] { return test_language_.load(); }) {}

  void SetUp() override {
    ILog::Instance().SetHook([this](const char* message) {
      std::lock_guard<std::mutex> lock(log_mutex_);
      log_.emplace_back(message);
      return 0;
    });
  }
  // The hook captures this and the log instance outlives the fixture, so the hook must be gone
  // before the fixture is destroyed, or the next message would reach a dead object.
  void TearDown() override { ILog::Instance().SetHook(nullptr); }

  std::vector<std::string> LanguageLogLines() {
    std::lock_guard<std::mutex> lock(log_mutex_);
    std::vector<std::string> lines;
    for (const std::string& line : log_) {
      // Keeps just the selection messages, so that other log output cannot upset the exact
      // comparison in SelectionTest.
      if (line.rfind("Language ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  // Both atomics are declared before catalog_, whose callbacks read them. Members are built in
  // this order and destroyed in reverse, so the atomics exist for the whole life of the catalog.
  std::atomic<uint32_t> system_language_{0x0409};
  std::atomic<int> test_language_{0};
  TextCatalog catalog_;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
};

TEST_F(TextCatalogTest, BeforeSelectionEverythingIsUnknown) {
  EXPECT_EQ(catalog_.GetString(0), L"UnKnow");
  EXPECT_EQ(catalog_.GetEnglishString(62), L"UnKnow");
  EXPECT_EQ(catalog_.GetLanguageWidth(4), 0);
  EXPECT_EQ(catalog_.LanguageCode(), "");
  EXPECT_EQ(catalog_.ProductName(), L"Demo");
}

// A given_id of 0 leaves the choice to system_id, and a test_language of 0 means no override. The
// log line carries the id in decimal, for example 0x0407 as 1031.
struct SelectionCase {
  uint32_t given_id;
  uint32_t system_id;
  int test_language;
  const char* code;
  const char* table;
  const char* log_line;
};

class SelectionTest : public TextCatalogTest, public ::testing::WithParamInterface<SelectionCase> {};

// The chosen language shows its own table, reports its code and logs the id
// it went by in decimal.
TEST_P(SelectionTest, ChoosesTableCodeAndLogLine) {
  const SelectionCase& c = GetParam();
  system_language_ = c.system_id;
  test_language_ = c.test_language;
  EXPECT_EQ(catalog_.SelectLanguage(L"Norvik Screen Recorder", c.given_id), 1);
  EXPECT_EQ(catalog_.LanguageCode(), c.code);
  // Comparing the whole vector also proves that one selection writes exactly one such line.
  EXPECT_EQ(LanguageLogLines(), std::vector<std::string>{c.log_line});
  for (TextKey key : {0, 19, 62, 92}) {
    EXPECT_EQ(catalog_.GetString(key), TableText(c.table, key)) << "key " << key;
    EXPECT_EQ(catalog_.GetEnglishString(key), TableText("en", key)) << "key " << key;
  }
}

// An id holds the primary language in its low 10 bits and the sublanguage above them. 0x0404 and
// 0x1004 are both primary 4, with sublanguages 1 and 4, and get the zh_hant table, while 0x0804
// with sublanguage 2 gets zh_hans. 0x0412 falls back to English, yet the log still shows its own
// id, 1042.
INSTANTIATE_TEST_SUITE_P(
    Ids, SelectionTest,
    ::testing::Values(
        SelectionCase{0, 0x0407, 0, "GER", "de", "Language is DE(DeGuo), id = 1031"},
        SelectionCase{0x0407, 0x0409, 0, "GER", "de", "Language is DE(DeGuo), id = 1031"},
        SelectionCase{0x0804, 0x0409, 0, "CHS", "zh_hans", "Language is CHS(JianTi), id = 2052"},
        SelectionCase{0x0404, 0x0409, 0, "CHT", "zh_hant", "Language is ZH(FanTi), id = 1028"},
        SelectionCase{0x1004, 0x0409, 0, "CHT", "zh_hant", "Language is ZH(FanTi), id = 4100"},
        SelectionCase{0x0403, 0x0409, 0, "ESP", "es", "Language is CATALA(XiBanYa), id = 1027"},
        SelectionCase{0x0412, 0x0409, 0, "ENU", "en", "Language is EN, id = 1042"},
        SelectionCase{0, 0x0411, 0, "JPN", "ja", "Language is JP(RiBen), id = 1041"},
        // Only the low 16 bits decide whether the system language is asked.
        SelectionCase{0x10000, 0x040C, 0, "FRA", "fr", "Language is FR(FaGuo), id = 1036"},
        // The tester's override wins over the given id and the system.
        SelectionCase{0x0407, 0x0409, 1049, "RUS", "ru", "Language is RU(ErLuoSi), id = 1049"},
        SelectionCase{0, 0x0411, 1049, "RUS", "ru", "Language is RU(ErLuoSi), id = 1049"},
        SelectionCase{0, 0x0409, 0x0415, "POL", "pl", "Language is PL(BoLan), id = 1045"},
        SelectionCase{0, 0x0409, 0x0412, "ENU", "en", "Language is EN, id = 1042"}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) {
      // Test names must be unique within a suite and several cases share a table, so the index is
      // added: the first two become de_0 and de_1.
      return std::string(info.param.table) + "_" + std::to_string(info.index);
    });

TEST_F(TextCatalogTest, WidthsFollowTheChosenLanguage) {
  catalog_.SelectLanguage(L"", 0x0409);
  EXPECT_EQ(catalog_.GetLanguageWidth(4), 240);
  EXPECT_EQ(catalog_.GetLanguageWidth(0), 75);
  EXPECT_EQ(catalog_.GetLanguageWidth(5), 180);
  // An index on either side of the widths gives 0, the same answer as before any selection, so a
  // caller cannot tell the two apart.
  EXPECT_EQ(catalog_.GetLanguageWidth(6), 0);
  EXPECT_EQ(catalog_.GetLanguageWidth(-1), 0);
  EXPECT_EQ(catalog_.LanguageName(), "English");

  // Selecting again with id 0 reads the override afresh and moves the same catalog from English to
  // Norwegian.
  test_language_ = 0x0414;
  catalog_.SelectLanguage(L"", 0);
  EXPECT_EQ(catalog_.GetLanguageWidth(4), 200);
  EXPECT_EQ(catalog_.GetLanguageWidth(1), 130);
  EXPECT_EQ(catalog_.LanguageName(), "Norwegian");
}

TEST_F(TextCatalogTest, KeysOutsideTheTableAreUnknown) {
  catalog_.SelectLanguage(L"Screen Tool", 0x0407);
  // Valid keys run from 0 to 92, so -1 and 93 are the nearest ones outside.
  for (TextKey key : {-1, 93, 1000}) {
    EXPECT_EQ(catalog_.GetString(key), L"UnKnow") << key;
    EXPECT_EQ(catalog_.GetEnglishString(key), L"UnKnow") << key;
  }
}

TEST_F(TextCatalogTest, ProductNameFillsThePlaceholder) {
  catalog_.SelectLanguage(L"Screen Tool", 0x0409);
  EXPECT_EQ(catalog_.GetString(51), L"Uninstall Screen Tool");
  EXPECT_EQ(catalog_.GetString(10), L"Are you sure you want to quit Screen Tool installation?");
  EXPECT_EQ(catalog_.GetEnglishString(9), L"Start Screen Tool");
  // The catalog fills in the product name but leaves the XXX for the seconds in the text.
  EXPECT_EQ(catalog_.GetString(53), L"Installation will start automatically in XXX seconds.");
}

TEST_F(TextCatalogTest, WithoutAProductNameTheTextsSayDemo) {
  catalog_.SelectLanguage(L"", 0x0409);
  EXPECT_EQ(catalog_.GetString(51), L"Uninstall Demo");
}

TEST_F(TextCatalogTest, TheFirstProductNameStays) {
  catalog_.SelectLanguage(L"First", 0x0409);
  EXPECT_EQ(catalog_.GetString(9), L"Start First");
  // The second call changes the language but not the name, so German texts appear with the name
  // from the first call.
  catalog_.SelectLanguage(L"Second", 0x0407);
  EXPECT_EQ(catalog_.ProductName(), L"First");
  EXPECT_EQ(catalog_.GetEnglishString(9), L"Start First");
  EXPECT_EQ(catalog_.GetString(9), L"First starten");
}

TEST_F(TextCatalogTest, ANameHoldingThePlaceholderIsInsertedOnce) {
  catalog_.SelectLanguage(L"__PRODUCT_NAME__ Pro", 0x0409);
  EXPECT_EQ(catalog_.GetString(30), L"Are you sure you want to remove __PRODUCT_NAME__ Pro?");
  // Asked again (now from the cache), it is still expanded only once.
  EXPECT_EQ(catalog_.GetString(30), L"Are you sure you want to remove __PRODUCT_NAME__ Pro?");
}

TEST_F(TextCatalogTest, NorwegianShowsEnglishForItsMissingKeys) {
  catalog_.SelectLanguage(L"Screen Tool", 0x0414);
  EXPECT_EQ(catalog_.GetString(29), L"Remove the configuration");
  // The same nine keys as norwegian_gaps in table_contents_test.cpp. Once one of them is
  // translated, both lists have to change.
  const TextKey missing[] = {29, 30, 54, 57, 58, 59, 75, 76, 80};
  for (TextKey key : missing) EXPECT_EQ(catalog_.GetString(key), catalog_.GetEnglishString(key)) << key;
  EXPECT_EQ(catalog_.GetString(30), L"Are you sure you want to remove Screen Tool?");
  EXPECT_EQ(catalog_.GetString(51), L"Avinstaller Screen Tool");
  // The last key still comes from the Norwegian table, which shows that the gaps before it do not
  // shift later texts.
  EXPECT_EQ(catalog_.GetString(92), TableText("no", 92));
}

// The Portuguese table holds keys 43 and 44 twice; the later pair is shown,
// and every key, including the last ones, comes from the Portuguese table.
TEST_F(TextCatalogTest, PortugueseShowsTheLaterOfItsDuplicatePairs) {
  std::vector<std::wstring> first_pair_texts;
  for (const TextPair& pair : ParseLanguageTable(EmbeddedTableSource("pt")).pairs) {
    if (pair.key == 43 && first_pair_texts.empty()) first_pair_texts.push_back(pair.text);
  }
  // Guards the [0] below and makes sure that the table does hold a pair for key 43.
  ASSERT_EQ(first_pair_texts.size(), 1u);

  catalog_.SelectLanguage(L"P", 0x0416);
  EXPECT_EQ(catalog_.GetString(43), TableText("pt", 43));
  EXPECT_NE(catalog_.GetString(43), first_pair_texts[0]);
  EXPECT_EQ(catalog_.GetString(44), L"Reiniciar agora");
  // The table has 95 pairs for 93 keys. A text equal to the English one would hint at a fallback,
  // so going through the keys up to 92 shows that the two extra pairs do not push the last ones
  // out.
  for (TextKey key = 0; key < kTextKeyCount; ++key) {
    if (key == 11 || key == 41 || key == 50) continue;  // "OK", "Online", "P Online" read the same in English
    EXPECT_NE(catalog_.GetString(key), catalog_.GetEnglishString(key)) << "key " << key;
  }
}

TEST_F(TextCatalogTest, JapaneseSystemIgnoresTheTesterOverride) {
  // The answer follows the system callback at each call and needs no selection first. The override
  // is tried both ways: it can neither hide a Japanese system nor pretend one.
  system_language_ = 0x0411;
  test_language_ = 1049;
  EXPECT_TRUE(catalog_.IsJapaneseSystem());
  system_language_ = 0x0409;
  test_language_ = 0x0411;
  EXPECT_FALSE(catalog_.IsJapaneseSystem());
  system_language_ = 0x0811;  // any Japanese sublanguage
  EXPECT_TRUE(catalog_.IsJapaneseSystem());
}

// Paint, install and report threads ask for texts while the window thread
// selects the language again; every answer is a whole, correct text.
TEST_F(TextCatalogTest, ConcurrentLookupsSeeWholeTexts) {
  catalog_.SelectLanguage(L"Screen Tool", 0x0407);
  std::vector<std::wstring> german(kTextKeyCount), english(kTextKeyCount);
  for (TextKey key = 0; key < kTextKeyCount; ++key) {
    german[static_cast<size_t>(key)] = catalog_.GetString(key);
    english[static_cast<size_t>(key)] = catalog_.GetEnglishString(key);
  }

  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        // 7 and 93 have no common factor, so 200 rounds take each reader through all 93 keys. The
        // readers start 13 keys apart and so ask for different keys in the same round.
        TextKey key = (round * 7 + t * 13) % kTextKeyCount;
        if (catalog_.GetString(key) != german[static_cast<size_t>(key)]) ++wrong;
        if (catalog_.GetEnglishString(key) != english[static_cast<size_t>(key)]) ++wrong;
        if (catalog_.GetLanguageWidth(4) != 180) ++wrong;
      }
    });
  }
  // Selects the same language each time, and the name Other does not replace Screen Tool, so the
  // texts recorded above stay the right answers throughout.
  for (int round = 0; round < 20; ++round) catalog_.SelectLanguage(L"Other", 0x0407);
  // All readers must be joined before wrong is checked and before the vector goes, since
  // destroying a joinable thread ends the process.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
