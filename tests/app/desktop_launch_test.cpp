// The route and the command line of starting the product as the desktop user.
#include <gtest/gtest.h>

#include "app/system/desktop_launch.h"

namespace {

// Checks the two decisions behind starting the product: which route is taken and how the command
// line is put together. Of the four combinations of the two flags, only both true gives the
// desktop token; the rest fall back to a shell open.
TEST(DesktopLaunchTest, OnlyAnAdministratorOnVistaOrLaterUsesTheDesktopToken) {
  EXPECT_EQ(ChooseLaunchRoute(true, true), LaunchRoute::kDesktopUserToken);
  EXPECT_EQ(ChooseLaunchRoute(true, false), LaunchRoute::kShellOpen);
  EXPECT_EQ(ChooseLaunchRoute(false, true), LaunchRoute::kShellOpen);
  EXPECT_EQ(ChooseLaunchRoute(false, false), LaunchRoute::kShellOpen);
}

struct CommandLineCase {
  const wchar_t* file;
  const wchar_t* parameters;
  const wchar_t* expected;
};

class DesktopLaunchCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(DesktopLaunchCommandLineTest, QuotedFileFirst) {
  EXPECT_EQ(DesktopLaunchCommandLine(GetParam().file, GetParam().parameters), GetParam().expected);
}

// Exactly one blank separates file and parameters, whether or not the parameters bring their own,
// and empty parameters leave no blank at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopLaunchCommandLineTest,
    testing::Values(
        CommandLineCase{L"C:\\Program Files\\N\\app.exe", L" --installmode --runapp",
                        L"\"C:\\Program Files\\N\\app.exe\" --installmode --runapp"},
        CommandLineCase{L"C:\\N\\app.exe", L"--runapp", L"\"C:\\N\\app.exe\" --runapp"},
        CommandLineCase{L"C:\\N\\app.exe", L"", L"\"C:\\N\\app.exe\""}));

}  // namespace
