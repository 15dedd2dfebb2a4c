// The product installer's command line and the quoting of outside values.
#include <gtest/gtest.h>

#include <string>

#include "app/install/command_line_argument.h"
#include "app/install/installer_command_line.h"

namespace {

// Each expected line carries this value right after /output_progress: with no quotes, which works
// because it holds no blank and no quote.
const std::wstring kPage = L"0A1B2C3D4E5F60718293A4B5C6D7E8F9";
// The blanks in this folder are why the switch that carries it must have quotes.
const std::wstring kFolder = L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder";

struct CommandLineCase {
  const char* what;
  InstallerCommandLineInput input;
  std::wstring expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandLineCase. A failing case then prints its description instead of the raw bytes of the
// struct.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.what; }

class InstallerCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// The whole string is compared, so the order of the switches and the single blank between them are
// part of what is checked.
TEST_P(InstallerCommandLineTest, Builds) { EXPECT_EQ(BuildInstallerCommandLine(GetParam().input), GetParam().expected); }

// Built from kPage while the program starts; constants of one file are initialized in the order of
// their definition, so this must stay below kPage.
const std::wstring kHead = L"/start_mode_online /very_silent /output_progress:" + kPage;

// The input is filled by position: page, desktop box, folder, option, source. An empty option or
// source drops its switch, and a source is written twice. The folder is quoted in every case and
// has no colon before it, while an option gets quotes only when it needs them:
// /install_path"D:\Apps" but /option:trial.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerCommandLineTest,
    testing::Values(
        CommandLineCase{"desktop box checked, folder with blanks",
                        {kPage, true, kFolder, "", ""},
                        kHead + L" /desktop /install_path\"" + kFolder + L"\""},
        CommandLineCase{"desktop box unchecked", {kPage, false, kFolder, "", ""},
                        kHead + L" /install_path\"" + kFolder + L"\""},
        CommandLineCase{"option only", {kPage, false, L"D:\\Apps", "trial", ""},
                        kHead + L" /install_path\"D:\\Apps\" /option:trial"},
        CommandLineCase{"source only, twice", {kPage, false, L"D:\\Apps", "", "partner_a"},
                        kHead + L" /install_path\"D:\\Apps\" /source:partner_a /app_from:partner_a"},
        CommandLineCase{"everything", {kPage, true, L"D:\\My Apps\\Norvik", "big", "store"},
                        kHead + L" /desktop /install_path\"D:\\My Apps\\Norvik\" /option:big /source:store "
                                L"/app_from:store"},
        // A folder typed with a trailing backslash: doubled, or it would
        // escape the closing quote and swallow the switches after it.
        CommandLineCase{"folder ending in a backslash", {kPage, false, L"D:\\Apps\\", "x", ""},
                        kHead + L" /install_path\"D:\\Apps\\\\\" /option:x"},
        // A renamed setup file must not add a switch of its own.
        CommandLineCase{"option with a blank", {kPage, false, L"D:\\A", "my --evil", "s t"},
                        kHead + L" /install_path\"D:\\A\" /option:\"my --evil\" /source:\"s t\" /app_from:\"s t\""},
        CommandLineCase{"empty folder still quoted", {kPage, false, L"", "", ""}, kHead + L" /install_path\"\""}));

struct QuoteCase {
  std::wstring value;
  std::wstring escaped;  // EscapeForQuotes
  std::wstring quoted;   // QuoteArgumentIfNeeded
};

class ArgumentQuotingTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(ArgumentQuotingTest, FollowsTheWindowsArgumentRules) {
  // Escaping adds no quotes around the value; that is left to the caller or to
  // QuoteArgumentIfNeeded.
  EXPECT_EQ(EscapeForQuotes(GetParam().value), GetParam().escaped);
  EXPECT_EQ(QuoteArgumentIfNeeded(GetParam().value), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ArgumentQuotingTest,
    testing::Values(QuoteCase{L"plain", L"plain", L"plain"},
                    QuoteCase{L"", L"", L"\"\""},
                    QuoteCase{L"a b", L"a b", L"\"a b\""},
                    QuoteCase{L"tab\there", L"tab\there", L"\"tab\there\""},
                    // Backslashes not before a quote stay single.
                    QuoteCase{L"C:\\a\\b", L"C:\\a\\b", L"C:\\a\\b"},
                    QuoteCase{L"C:\\a b\\", L"C:\\a b\\\\", L"\"C:\\a b\\\\\""},
                    QuoteCase{L"say \"hi\"", L"say \\\"hi\\\"", L"\"say \\\"hi\\\"\""},
                    QuoteCase{L"x\\\"y", L"x\\\\\\\"y", L"\"x\\\\\\\"y\""}));

}  // namespace
