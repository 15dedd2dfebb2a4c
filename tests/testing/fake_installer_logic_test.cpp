// The fake product installer's portable logic: the command-line check that
// decides whether a setup program started it correctly, the progress it
// writes, and the record and command-line helpers of both fixture programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fake_installer/installer_behaviour.h"
#include "testing/fake_installer/installer_command_line.h"
#include "testing/fixture_support/command_line_text.h"
#include "testing/fixture_support/record_file.h"

namespace {

// Has the accepted form, 32 hexadecimal digits in upper case; the table below expects the
// lower-case and short variants to fail with BadPageName.
const std::wstring kPage = L"0123456789ABCDEF0123456789ABCDEF";
// Ends without a blank, so each case supplies the blank before its next part. That lets two_blanks
// and no_install_path vary exactly this spot.
const std::wstring kStart = L"/start_mode_online /very_silent /output_progress:" + kPage;

// The fields after the error have defaults, so a row for a refused command line needs only its
// name, parameters and error.
struct CommandLineCase {
  const char* name;
  std::wstring parameters;
  CommandLineError error;
  // What the check reads out of an accepted command line.
  bool desktop = false;
  std::wstring install_path = L"";
  std::wstring option = L"";
  std::wstring source = L"";
};

class InstallerCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(InstallerCommandLineTest, ChecksEveryPartInItsPlace) {
  const CommandLineCase& c = GetParam();
  const CommandLineCheck check = CheckInstallerCommandLine(c.parameters);
  // Comparing the names rather than the enum values makes a failure print which error was expected
  // and which one came back.
  EXPECT_STREQ(CommandLineErrorName(c.error), CommandLineErrorName(check.error));
  // What the request holds after a refusal is not part of this test, so rows with an error stop
  // here.
  if (c.error != CommandLineError::None) return;
  EXPECT_EQ(kPage, check.request.page_name);
  EXPECT_EQ(c.desktop, check.request.desktop);
  EXPECT_EQ(c.install_path, check.request.install_path);
  EXPECT_EQ(c.option, check.request.option);
  EXPECT_EQ(c.source, check.request.source);
}

// Accepted rows keep one order: start switches, /desktop, /install_path, /option, /source,
// /app_from, with one blank between parts and the quoted folder joined directly to its switch.
// Blanks inside the quotes belong to the folder and must survive unchanged. Each faulty row breaks
// one rule and pins the error reported for it, so a change in the order of the checks can show up
// here as a different error. For example, /desktop after the folder is TrailingText, while /option
// after /app_from is AppFromDiffers.
const CommandLineCase kCommandLines[] = {
    // What the setup program sends.
    {"plain", kStart + L" /install_path\"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder\"",
     CommandLineError::None, false, L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder", L"", L""},
    {"desktop", kStart + L" /desktop /install_path\"D:\\Apps\\Norvik\"", CommandLineError::None, true,
     L"D:\\Apps\\Norvik", L"", L""},
    {"blanks_in_folder", kStart + L" /install_path\"C:\\My  Apps\\Norvik Screen Recorder \"", CommandLineError::None,
     false, L"C:\\My  Apps\\Norvik Screen Recorder ", L"", L""},
    {"option", kStart + L" /install_path\"C:\\A\" /option:trial", CommandLineError::None, false, L"C:\\A", L"trial",
     L""},
    {"source", kStart + L" /install_path\"C:\\A\" /source:partner_a /app_from:partner_a", CommandLineError::None,
     false, L"C:\\A", L"", L"partner_a"},
    {"everything", kStart + L" /desktop /install_path\"\\\\server\\share\\N\" /option:big /source:store /app_from:store",
     CommandLineError::None, true, L"\\\\server\\share\\N", L"big", L"store"},
    // Faults of a setup program.
    {"empty", L"", CommandLineError::MissingStart},
    {"switches_out_of_order", L"/very_silent /start_mode_online /output_progress:" + kPage + L" /install_path\"C:\\A\"",
     CommandLineError::MissingStart},
    {"lower_case_page", L"/start_mode_online /very_silent /output_progress:0123456789abcdef0123456789abcdef"
                        L" /install_path\"C:\\A\"",
     CommandLineError::BadPageName},
    {"short_page", L"/start_mode_online /very_silent /output_progress:0123 /install_path\"C:\\A\"",
     CommandLineError::BadPageName},
    {"no_install_path", kStart, CommandLineError::MissingInstallPath},
    {"blank_before_quote", kStart + L" /install_path \"C:\\A\"", CommandLineError::MissingInstallPath},
    {"desktop_after_path", kStart + L" /install_path\"C:\\A\" /desktop", CommandLineError::TrailingText},
    {"two_blanks", kStart + L"  /install_path\"C:\\A\"", CommandLineError::MissingInstallPath},
    {"desktop_glued", kStart + L" /desktopx /install_path\"C:\\A\"", CommandLineError::MissingInstallPath},
    {"unclosed_quote", kStart + L" /install_path\"C:\\A", CommandLineError::UnclosedInstallPath},
    {"unquoted_folder", kStart + L" /install_pathC:\\A", CommandLineError::MissingInstallPath},
    {"empty_folder", kStart + L" /install_path\"\"", CommandLineError::EmptyInstallPath},
    {"relative_folder", kStart + L" /install_path\"Apps\\Norvik\"", CommandLineError::RelativeInstallPath},
    {"empty_option", kStart + L" /install_path\"C:\\A\" /option:", CommandLineError::EmptyOption},
    {"empty_source", kStart + L" /install_path\"C:\\A\" /source: /app_from:", CommandLineError::EmptySource},
    {"source_alone", kStart + L" /install_path\"C:\\A\" /source:store", CommandLineError::MissingAppFrom},
    {"app_from_differs", kStart + L" /install_path\"C:\\A\" /source:store /app_from:official",
     CommandLineError::AppFromDiffers},
    {"source_before_option", kStart + L" /install_path\"C:\\A\" /source:s /app_from:s /option:o",
     CommandLineError::AppFromDiffers},
    {"trailing_blank", kStart + L" /install_path\"C:\\A\" ", CommandLineError::TrailingText},
};

// The row name becomes part of the test name, so googletest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, InstallerCommandLineTest, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

// A quoted program name ends at its closing quote and an unquoted one at the first blank; the
// blanks and tabs that follow are dropped. With an unclosed quote the whole line counts as program
// name, so no parameters remain.
TEST(CommandLineText, ParametersFollowTheProgramName) {
  struct Case {
    std::wstring command_line;
    std::wstring parameters;
  } cases[] = {
      {L"\"C:\\Program Files\\N\\Setup.exe\" /a /b", L"/a /b"},
      {L"\"C:\\N\\Setup.exe\"", L""},
      {L"C:\\N\\Setup.exe  \t --installmode --runapp", L"--installmode --runapp"},
      {L"Setup.exe", L""},
      {L"\"unclosed /a", L""},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parameters, ParametersOfCommandLine(c.command_line));
}

TEST(InstallerBehaviour, DefaultProgressRunsFromZeroToFullInTwentySteps) {
  const std::vector<ProgressStep> plan = PlanProgress(InstallerBehaviour());
  // Twenty steps of 50 per mille have 21 values, counting both 0 and 1000. The assertion stops the
  // test on a wrong count, so plan.back() below is never called on an empty plan.
  ASSERT_EQ(21u, plan.size());
  int total_wait = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(static_cast<int>(i) * 50, plan[i].per_mille);
    total_wait += plan[i].wait_ms;
  }
  // Four seconds of progress, then the last value stays longer than one
  // 500 ms reading interval of the setup program.
  EXPECT_EQ(4000 + 600, total_wait);
  EXPECT_GT(plan.back().wait_ms, 500);
  EXPECT_EQ("pos:1000", ProgressText(plan.back().per_mille));
}

// A hold value between two regular steps is inserted, and one that equals a step is merged into
// it. 537 falls between 500 at index 10 and 550, so it lands at index 11 and makes 22 steps; 550
// already has index 11 and the count stays 21. The values 0 and 1000 cover both ends.
TEST(InstallerBehaviour, HoldValueIsWrittenOnceInItsPlace) {
  struct Case {
    int hold_at;
    size_t index;  // where the hold step lands
    size_t steps;
  } cases[] = {{537, 11, 22}, {550, 11, 21}, {0, 0, 21}, {1000, 20, 21}};
  for (const Case& c : cases) {
    InstallerBehaviour behaviour;
    behaviour.hold_at = c.hold_at;
    behaviour.hold_ms = 3000;
    const std::vector<ProgressStep> plan = PlanProgress(behaviour);
    ASSERT_EQ(c.steps, plan.size()) << c.hold_at;
    EXPECT_EQ(c.hold_at, plan[c.index].per_mille);
    // At least, not exactly: a hold merged into a regular step may keep that step's own wait as
    // well.
    EXPECT_GE(plan[c.index].wait_ms, 3000) << c.hold_at;
    // Strictly rising values prove that the hold value is neither written twice nor out of order.
    for (size_t i = 1; i < plan.size(); ++i) EXPECT_LT(plan[i - 1].per_mille, plan[i].per_mille) << c.hold_at;
  }
}

TEST(InstallerBehaviour, ControlRecordChangesDefaultsAndRejectsNonsense) {
  InstallerBehaviour behaviour;
  std::string bad_key;
  EXPECT_TRUE(ParseInstallerBehaviour({{"progress_ms", "0"}, {"hold_at", "537"}, {"hold_ms", "2000"}, {"exit_code", "7"}},
                                      &behaviour, &bad_key));
  EXPECT_EQ(0, behaviour.progress_ms);
  EXPECT_EQ(537, behaviour.hold_at);
  EXPECT_EQ(2000, behaviour.hold_ms);
  EXPECT_EQ(7, behaviour.exit_code);

  // Each record has a single faulty pair: one past the 1000 limit, a negative time, a number with
  // text behind it, two empty values and an unknown key. With just one pair, the key reported as
  // bad must be the first one.
  const Record bad[] = {{{"hold_at", "1001"}}, {{"progress_ms", "-1"}}, {{"exit_code", "3x"}},
                        {{"hold_ms", ""}},     {{"page_name", ""}},     {{"colour", "red"}}};
  for (const Record& control : bad) {
    // A fresh object for each record keeps one refused record from influencing the next.
    InstallerBehaviour untouched;
    EXPECT_FALSE(ParseInstallerBehaviour(control, &untouched, &bad_key));
    EXPECT_EQ(control.front().first, bad_key);
  }
}

TEST(RecordFile, TextRoundTripKeepsOrderAndFlattensLineBreaks) {
  const Record record{{"program", "Norvik Screen Recorder64.exe"}, {"switches", " --installmode\r\n--runapp"},
                      {"empty", ""}, {"path", "C:\\A=B"}};
  // CR and LF each turn into one blank, so a CR LF inside a value becomes two and the value stays
  // on its line. The leading blank of the switches is kept as well.
  const std::string text = RecordText(record);
  EXPECT_EQ("program=Norvik Screen Recorder64.exe\nswitches= --installmode  --runapp\nempty=\npath=C:\\A=B\n", text);
  // The added line without an equals sign is skipped, which leaves the four original pairs plus
  // "last", five in all. Its CR LF ending must not leave a CR in the value.
  const Record parsed = ParseRecordText(text + "no equals sign\r\nlast=1\r\n");
  ASSERT_EQ(5u, parsed.size());
  // Only the first equals sign separates key from value, so the one inside the path survives.
  EXPECT_EQ("C:\\A=B", RecordValue(parsed, "path"));
  EXPECT_EQ("1", RecordValue(parsed, "last"));
  EXPECT_EQ("fallback", RecordValue(parsed, "missing", "fallback"));
}

}  // namespace
