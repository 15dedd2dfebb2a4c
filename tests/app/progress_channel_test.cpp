// The progress page's name, texts and the reporter's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "app/install/progress_channel.h"

namespace {

// Checks the pieces around the progress page that need no real shared memory: deriving the page
// name, cutting the text out of the page bytes, parsing and formatting the "pos:" message, and
// applying a report code to the current progress. In that order they form the path of one report,
// from raw bytes to a number to a progress step. Parsing and range checking are separate stages:
// the parser lets 1500 and -5 through, and the report step drops them. The tests share no state.
TEST(ProgressPageNameTest, IsTheUpperCaseMd5OfTheProductName) {
  // md5("Norvik Screen Recorder"), checked with md5sum.
  EXPECT_EQ(ProgressPageName("Norvik Screen Recorder"), L"AE91BC23E01F0FEDD7530391C3DFBC9D");
  // RFC 1321 test suite.
  EXPECT_EQ(ProgressPageName(""), L"D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(ProgressPageName("abc"), L"900150983CD24FB0D6963F7D28E17F72");
}

struct ParseCase {
  const char* text;
  // Empty means the text was refused, which is different from 0, a valid position.
  std::optional<int> value;
};

// The quotes keep the empty text and texts with blanks visible in a failure message.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseProgressMessageTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseProgressMessageTest, Parses) { EXPECT_EQ(ParseProgressMessage(GetParam().text), GetParam().value); }

// A text is accepted when one colon splits it into two pieces and the second is a whole int.
// Blanks and line ends around the number and a leading sign are allowed, but anything left over,
// as in "5x" or "4 2", refuses the text. 99999999999 is refused because it does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseProgressMessageTest,
    testing::Values(ParseCase{"pos:537", 537}, ParseCase{"pos:0", 0}, ParseCase{"pos:1000", 1000},
                    // Parsed here, ignored by the reporter (see below).
                    ParseCase{"pos:1500", 1500}, ParseCase{"pos:-5", -5},
                    // Only the piece count and the number matter.
                    ParseCase{"x:12", 12}, ParseCase{":12", 12}, ParseCase{"pos:+7", 7},
                    ParseCase{"pos: 42\r\n", 42},
                    // Malformed texts give nothing.
                    ParseCase{"537", std::nullopt}, ParseCase{"", std::nullopt}, ParseCase{"pos:5:3", std::nullopt},
                    ParseCase{"pos::1", std::nullopt}, ParseCase{"pos:", std::nullopt},
                    ParseCase{"pos:abc", std::nullopt}, ParseCase{"pos:5x", std::nullopt},
                    ParseCase{"pos:-", std::nullopt}, ParseCase{"pos:4 2", std::nullopt},
                    ParseCase{"pos:99999999999", std::nullopt}));

TEST(FormatProgressMessageTest, RoundTrips) {
  EXPECT_EQ(FormatProgressMessage(537), "pos:537");
  EXPECT_EQ(FormatProgressMessage(0), "pos:0");
  // Covers both ends of the range, 0 and 1000, and the values next to them.
  for (int value : {0, 1, 999, 1000}) EXPECT_EQ(ParseProgressMessage(FormatProgressMessage(value)), value);
}

TEST(ProgressTextOfPageTest, StopsAtTheFirstNul) {
  char page[kProgressPageSize] = {};
  std::strcpy(page, "pos:537");
  // "pos:537" fills bytes 0 to 6 and its terminator byte 7, so "junk" at byte 10 lies behind the
  // first NUL and must not show up in the result.
  std::strcpy(page + 10, "junk");
  EXPECT_EQ(ProgressTextOfPage(page, sizeof page), "pos:537");
  EXPECT_EQ(ProgressTextOfPage(nullptr, 0), "");
}

TEST(ProgressTextOfPageTest, APageWithoutNulIsCutNotOverRead) {
  std::string full(kProgressPageSize, '7');
  // The last byte of a full page is kept for a terminator, so a page of sevens gives one character
  // less than its size.
  EXPECT_EQ(ProgressTextOfPage(full.data(), full.size()).size(), kProgressPageSize - 1);
  // A smaller view than a page: never past its end (ASan checks the read).
  std::string small = "pos:12";
  // The limit here is the given size, not the page size: five bytes of "pos:12" without a NUL give
  // all five characters.
  EXPECT_EQ(ProgressTextOfPage(small.data(), 5), "pos:1");
}

struct ReportCase {
  const char* what;
  int code;
  int value;
  // The progress before the report, which is also the result when the report is ignored.
  int current;
  int progress;
  // Three states: empty while the install is still running, then true or false once it has ended.
  std::optional<bool> succeeded;
  bool failure_box;
  int sleep_ms;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.what; }

class InstallProgressReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(InstallProgressReportTest, Applies) {
  const ReportCase& c = GetParam();
  InstallProgressStep step = ApplyInstallProgressReport(c.code, c.value, c.current);
  EXPECT_EQ(step.progress, c.progress);
  EXPECT_EQ(step.install_succeeded, c.succeeded);
  EXPECT_EQ(step.show_failure_box, c.failure_box);
  EXPECT_EQ(step.sleep_ms, c.sleep_ms);
}

// Code 3 takes a value from 0 to 1000 as it is, even if it is lower than before, and keeps the
// current progress otherwise. Code 100 takes a percentage, limits it to 0 to 100 and scales it by
// ten, so 42 gives 420 and 150 gives 1000. The row with 2147483647 guards that scaling, since ten
// times that value overflows an int. With code 2 the value 10001 does not touch the progress.
INSTANTIATE_TEST_SUITE_P(
    Codes, InstallProgressReportTest,
    testing::Values(ReportCase{"0 resets", 0, 77, 500, 0, std::nullopt, false, 0},
                    ReportCase{"1 succeeds", 1, 100, 300, 1000, true, false, 200},
                    ReportCase{"2 fails, progress kept", 2, 10001, 300, 300, false, true, 200},
                    ReportCase{"3 pos:537", 3, 537, 100, 537, std::nullopt, false, 0},
                    ReportCase{"3 may go back", 3, 20, 100, 20, std::nullopt, false, 0},
                    ReportCase{"3 at 1000", 3, 1000, 100, 1000, std::nullopt, false, 0},
                    ReportCase{"3 pos:1500 ignored", 3, 1500, 100, 100, std::nullopt, false, 0},
                    ReportCase{"3 negative ignored", 3, -5, 100, 100, std::nullopt, false, 0},
                    ReportCase{"100 percent", 100, 42, 0, 420, std::nullopt, false, 0},
                    ReportCase{"100 below 0", 100, -3, 500, 0, std::nullopt, false, 0},
                    ReportCase{"100 above 100 capped", 100, 150, 500, 1000, std::nullopt, false, 0},
                    ReportCase{"100 no overflow", 100, 2147483647, 5, 1000, std::nullopt, false, 0},
                    ReportCase{"unknown code", 7, 1, 250, 250, std::nullopt, false, 0}));

}  // namespace
