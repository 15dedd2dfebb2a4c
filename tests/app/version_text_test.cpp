// The version resource text: label, version, build date, statistics form.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/window/version_text.h"

namespace {

// Feeds ParseVersionText a resource text, or none, and checks the five texts it derives: the label
// shown, the version, the install version, the build date and the dotless statistics form. Each
// case traces one input through all five, since a rejected text leaves three empty but gives the
// other two a fallback.
struct VersionCase {
  const char* what;
  std::optional<std::string> resource;
  std::wstring shown;
  std::string version_text;
  std::string install_version;
  std::string build_date;
  std::string statistics_version;
};

// Gives failure messages the case's description instead of the bytes of its strings.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.what; }

class VersionTextTest : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, Parses) {
  const VersionCase& c = GetParam();
  // The second argument is the word that takes the place of "official" in the label; a text
  // without that word, such as the "beta" case, is shown unchanged.
  VersionInfo info = ParseVersionText(c.resource, L"offiziell");
  EXPECT_EQ(info.shown_text, c.shown);
  EXPECT_EQ(info.version_text, c.version_text);
  EXPECT_EQ(info.install_version, c.install_version);
  EXPECT_EQ(info.build_date, c.build_date);
  EXPECT_EQ(info.statistics_version, c.statistics_version);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionTextTest,
    testing::Values(
        VersionCase{"shipped text", std::string("1.0.0.2 official (21/08/2024)"),
                    L"1.0.0.2 offiziell (21/08/2024)", "1.0.0.2", "1.0.0.2", "21/08/2024", "1002"},
        VersionCase{"missing resource", std::nullopt, L"", "", "1.0.0.1", "", "1001"},
        VersionCase{"shorter than 6", std::string("1.0.2"), L"", "", "1.0.0.1", "", "1001"},
        VersionCase{"exactly 6", std::string("1.0.23"), L"1.0.23", "1.0.23", "1.0.23", "", "1023"},
        VersionCase{"only blanks", std::string("       "), L"", "", "1.0.0.1", "", "1001"},
        VersionCase{"no channel word", std::string("2.3.4.5 beta (01/02/2025)"), L"2.3.4.5 beta (01/02/2025)",
                    "2.3.4.5", "2.3.4.5", "01/02/2025", "2345"},
        VersionCase{"two words", std::string("1.0.0.2 official"), L"1.0.0.2 offiziell", "1.0.0.2", "1.0.0.2", "",
                    "1002"},
        // A text file saved with a line break and doubled blanks.
        VersionCase{"line break and blanks", std::string("1.0.0.2  official\t(21/08/2024)\r\n"),
                    L"1.0.0.2  offiziell\t(21/08/2024)", "1.0.0.2", "1.0.0.2", "21/08/2024", "1002"}));

TEST(VersionWithoutDotsTest, DropsEveryDot) {
  EXPECT_EQ(VersionWithoutDots("1.0.0.2"), "1002");
  EXPECT_EQ(VersionWithoutDots(""), "");
  // Digits are joined without padding, so the borders between the parts are lost.
  EXPECT_EQ(VersionWithoutDots("10.20"), "1020");
}

}  // namespace
