// The command lines the setup program builds, split by the system's own
// argument parser (CommandLineToArgvW), as the product installer and the
// product will split them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/finish/product_switches.h"
#include "app/system/desktop_launch.h"
#include "app/install/installer_command_line.h"
#include "common/system/scoped_handle.h"
#include "common/system/windows_headers.h"

#include <shellapi.h>  // after windows.h

namespace {

// Builds command lines with the program's own functions, splits them again with CommandLineToArgvW
// and compares the resulting arguments, so quoting is judged by its effect and not by its exact
// text. These traits let ScopedHandle own the array that call returns. SplitArguments serves the
// tests of bare parameter strings; the last test splits a full line that already names its
// program.
struct LocalMemoryTraits {
  using Handle = LPWSTR*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle memory) noexcept { return memory != nullptr; }
  // The pointers and the strings share one block, so a single LocalFree releases them all.
  static void Close(Handle memory) noexcept { ::LocalFree(memory); }
};

// The arguments after the program name.
std::vector<std::wstring> SplitArguments(const std::wstring& parameters) {
  // The parser reads the first argument by its own rules for a program name, and an empty line
  // would yield the path of the running program. A dummy name keeps the parameters clear of both.
  std::wstring line = L"program.exe " + parameters;
  int count = 0;
  ScopedHandle<LocalMemoryTraits> argv(::CommandLineToArgvW(line.c_str(), &count));
  std::vector<std::wstring> arguments;
  // Starts at 1 to skip the dummy name. Each string is copied, because argv frees the block on
  // return; a failed split gives an empty list.
  for (int i = 1; argv.get() != nullptr && i < count; ++i) arguments.push_back(argv.get()[i]);
  return arguments;
}

struct InstallerCase {
  const char* what;
  InstallerCommandLineInput input;
  std::vector<std::wstring> arguments;
};

void PrintTo(const InstallerCase& c, std::ostream* os) { *os << c.what; }

class InstallerArgumentsTest : public testing::TestWithParam<InstallerCase> {};

TEST_P(InstallerArgumentsTest, EveryValueStaysOneArgument) {
  EXPECT_EQ(SplitArguments(BuildInstallerCommandLine(GetParam().input)), GetParam().arguments);
}

const std::wstring kPage = L"AE91BC23E01F0FEDD7530391C3DFBC9D";
// Built from kPage, so it must stay below it: objects in one source file are initialised in the
// order they are defined.
const std::wstring kHead[] = {L"/start_mode_online", L"/very_silent", L"/output_progress:" + kPage};

// A backslash right before a closing quote would escape the quote, so "D:\My Apps\" would swallow
// the /option:x that follows unless the builder allows for it. An empty source yields neither
// /source nor /app_from, and a set desktop flag adds /desktop before the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerArgumentsTest,
    testing::Values(
        InstallerCase{"folder with blanks and desktop box",
                      {kPage, true, L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder", "trial", "partner_a"},
                      {kHead[0], kHead[1], kHead[2], L"/desktop",
                       L"/install_pathC:\\Program Files\\NorvikAI\\Norvik Screen Recorder", L"/option:trial",
                       L"/source:partner_a", L"/app_from:partner_a"}},
        InstallerCase{"folder ending in a backslash",
                      {kPage, false, L"D:\\My Apps\\", "x", ""},
                      {kHead[0], kHead[1], kHead[2], L"/install_pathD:\\My Apps\\", L"/option:x"}},
        InstallerCase{"renamed setup file with blanks",
                      {kPage, false, L"D:\\A", "my --evil", "s t"},
                      {kHead[0], kHead[1], kHead[2], L"/install_pathD:\\A", L"/option:my --evil", L"/source:s t",
                       L"/app_from:s t"}}));

// The option appears four times, once as an argument of its own after --option and three times
// behind an equals sign, and its blank must be protected in each.
TEST(ProductArgumentsTest, OptionWithBlankStaysOneArgument) {
  std::vector<std::wstring> expected = {L"--installmode", L"--option", L"my trial", L"/uimodule=my trial",
                                        L"--module=my trial", L"--ui-module=my trial"};
  EXPECT_EQ(SplitArguments(ProductSwitches(L" --installmode", "my trial", "")), expected);
}

TEST(ProductArgumentsTest, ExecutableWithBlanksIsTheProgramName) {
  std::wstring line = DesktopLaunchCommandLine(L"C:\\Program Files\\N\\n.exe", L" --installmode --runapp");
  int count = 0;
  ScopedHandle<LocalMemoryTraits> argv(::CommandLineToArgvW(line.c_str(), &count));
  // Stops the test before argv is indexed if the line did not split into exactly three arguments.
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(argv.get()[0], L"C:\\Program Files\\N\\n.exe");
  EXPECT_STREQ(argv.get()[2], L"--runapp");
}

}  // namespace
