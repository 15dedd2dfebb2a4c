// The in-process front end on command lines that 7-Zip's console would
// answer with a message and an exit code: here an exit code and an error
// report, and no exception leaves the entry point.
#include "archive_fixture.h"

namespace {

struct CommandCase {
  const char* name;
  std::vector<std::wstring> arguments;  // after argument 0
  int exit_code;
  std::vector<int> errors;
};

void RecordError(void* object, int code) { static_cast<std::vector<int>*>(object)->push_back(code); }

class SevenZipEntryTest : public ArchiveTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SevenZipEntryTest, EndsWithAnExitCodeAndAReport) {
  const CommandCase& c = GetParam();
  std::vector<std::wstring> arguments = {OwnProgramPath()};
  for (const std::wstring& argument : c.arguments) {
    arguments.push_back(argument == L"<missing>" ? Wide(Path("missing.7z")) : argument);
  }
  std::vector<int> errors;
  int exit_code = -1;
  EXPECT_NO_THROW(exit_code = SevenZipMain(arguments, &errors, RecordError, nullptr));
  EXPECT_EQ(exit_code, c.exit_code);
  EXPECT_EQ(errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SevenZipEntryTest,
    ::testing::Values(CommandCase{"UnknownSwitch", {L"x", L"<missing>", L"-zzz"}, 7, {kSevenZipOtherError}},
                      CommandCase{"UnknownCommand", {L"frobnicate", L"<missing>"}, 7, {kSevenZipOtherError}},
                      CommandCase{"ListingNeedsAConsole", {L"l", L"<missing>"}, 7, {kSevenZipOtherError}},
                      CommandCase{"MissingArchive", {L"x", L"<missing>"}, 2, {kSevenZipOtherError}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
