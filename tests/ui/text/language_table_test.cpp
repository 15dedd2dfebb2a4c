/*
 * Feeds small in-memory sources to ParseLanguageTable and checks both parts of its result, the key
 * and text pairs and the error messages. Well-formed sources must give exactly the expected pairs
 * and no error. Each malformed line is set between two valid ones, so its test also shows that
 * parsing goes on after an error. The cases are parameterised, and each test takes its name from
 * the case's name field.
 */
#include "ui/text/language_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GoodCase {
  const char* name;
  std::string source;
  std::vector<TextPair> expected;
};

class GoodTableTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodTableTest, ParsesIntoPairs) {
  const GoodCase& c = GetParam();
  LanguageTable table = ParseLanguageTable(c.source);
  EXPECT_TRUE(table.errors.empty()) << (table.errors.empty() ? "" : table.errors.front());
  // Stops the test on a wrong count, because the loop below indexes table.pairs by the expected
  // size.
  ASSERT_EQ(table.pairs.size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(table.pairs[i].key, c.expected[i].key) << "pair " << i;
    EXPECT_EQ(table.pairs[i].text, c.expected[i].text) << "pair " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Format, GoodTableTest,
    ::testing::Values(
        GoodCase{"plain", "0\tClick to Install\n92\tBye\n", {{0, L"Click to Install"}, {92, L"Bye"}}},
        GoodCase{"no_final_newline", "5\tLast", {{5, L"Last"}}},
        GoodCase{"crlf", "1\tOne\r\n2\tTwo\r\n", {{1, L"One"}, {2, L"Two"}}},
        GoodCase{"bom_comments_blank_lines", "\xEF\xBB\xBF# title\n\n# more\n3\tThree\n\n", {{3, L"Three"}}},
        GoodCase{"escapes", "7\tA\\nB\\tC\\\\D\\sE\n", {{7, L"A\nB\tC\\D E"}}},
        GoodCase{"trailing_space_escape", "89\tsecure.\\s\n", {{89, L"secure. "}}},
        GoodCase{"literal_spaces_kept", "8\t  padded  \n", {{8, L"  padded  "}}},
        GoodCase{"hash_inside_text", "9\tNo. #1\n", {{9, L"No. #1"}}},
        GoodCase{"utf8", "19\tJa\n20\t\xC3\xA9t\xC3\xA9 \xE6\x98\xAF \xF0\x9F\x98\x80\n",
                 {{19, L"Ja"}, {20, std::wstring(L"\u00E9t\u00E9 \u662F ") + L"\U0001F600"}}},
        GoodCase{"duplicates_kept_in_order", "43\tfirst\n44\tx\n43\tsecond\n",
                 {{43, L"first"}, {44, L"x"}, {43, L"second"}}}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::string line;
  const char* reason;  // part of the reported error
};

class BadLineTest : public ::testing::TestWithParam<BadCase> {};

// A broken line is reported with its number and left out; its neighbours load.
TEST_P(BadLineTest, IsReportedAndSkipped) {
  const BadCase& c = GetParam();
  LanguageTable table = ParseLanguageTable("# header\n1\tbefore\n" + c.line + "\n2\tafter\n");
  ASSERT_EQ(table.errors.size(), 1u);
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
  EXPECT_EQ(table.errors[0].rfind("line 3: ", 0), 0u) << table.errors[0];
  EXPECT_NE(table.errors[0].find(c.reason), std::string::npos) << table.errors[0];
  ASSERT_EQ(table.pairs.size(), 2u);
  EXPECT_EQ(table.pairs[0].text, L"before");
  EXPECT_EQ(table.pairs[1].text, L"after");
}

// Key 92 is accepted above, so 93 is the first one too large. C0 AF spells a slash in two bytes
// although it fits in one, ED A0 80 encodes the surrogate U+D800, and C3 announces a second byte
// that the end of the line cuts off.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadLineTest,
    ::testing::Values(BadCase{"no_tab", "12 Cancel", "no tab"},
                      BadCase{"key_too_large", "93\tOut of range", "key"},
                      BadCase{"key_negative", "-1\tNegative", "key"},
                      BadCase{"key_not_number", "x1\tWord", "key"},
                      BadCase{"key_with_space", " 1\tSpace", "key"},
                      BadCase{"key_empty", "\tNo key", "key"},
                      BadCase{"empty_text", "4\t", "empty text"},
                      BadCase{"raw_tab_in_text", "4\tA\tB", "tab inside"},
                      BadCase{"unknown_escape", "4\tC:\\dir", "unknown escape"},
                      BadCase{"backslash_at_end", "4\tend\\", "backslash at the end"},
                      BadCase{"cut_utf8", "4\tcaf\xC3", "UTF-8"},
                      BadCase{"overlong_utf8", "4\t\xC0\xAF", "UTF-8"},
                      BadCase{"surrogate_utf8", "4\t\xED\xA0\x80", "UTF-8"},
                      BadCase{"latin1_byte", "4\tcaf\xE9!", "UTF-8"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(LanguageTableTest, EmptySourceHasNoPairsAndNoErrors) {
  LanguageTable table = ParseLanguageTable("");
  EXPECT_TRUE(table.pairs.empty());
  EXPECT_TRUE(table.errors.empty());
}

}  // namespace
