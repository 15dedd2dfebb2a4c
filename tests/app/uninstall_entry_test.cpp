// The values of the product's Uninstall entry, computed from explicit inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/register/uninstall_entry.h"
#include "uninstall_entry_cases.h"

namespace {

// Checks the list of values that UninstallEntryValues computes, and the date conversion behind one
// of them. Tests take ThisProductEntryInput, change a field or a few and compare the result by
// position, so the order of the values is fixed along with their content. kSixteen holds the full
// list for an automatic install; other tests index straight into the result (0 icon, 1 version, 3
// display name, 6 install date, 13 uninstall command) and must follow if that order changes. In an
// expected row the type decides whether text or number counts.
struct Expected {
  const char* name;
  RegistryValueType type;
  const char* text;
  uint32_t number;
};

constexpr RegistryValueType kText = RegistryValueType::kText;
constexpr RegistryValueType kDword = RegistryValueType::kDword;

void ExpectValues(const std::vector<UninstallValue>& values, const std::vector<Expected>& expected) {
  // The sizes must agree before the loop, which would otherwise read past the end of a shorter
  // result. A failure here leaves this helper, not the test that called it.
  ASSERT_EQ(values.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Every row fails on the same source lines, so the trace is what tells which value was wrong.
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(values[i].name, expected[i].name);
    EXPECT_EQ(values[i].type, expected[i].type);
    if (expected[i].type == kText) {
      EXPECT_EQ(values[i].text, expected[i].text);
    } else {
      EXPECT_EQ(values[i].number, expected[i].number);
    }
  }
}

const std::vector<Expected> kSixteen = {
    {"DisplayIcon", kText, "C:\\Apps\\X\\Norvik Screen Recorder64.exe", 0},
    {"Version", kText, "1.0.0.2", 0},
    {"DisplayVersion", kText, "1.0.0.2", 0},
    {"DisplayName", kText, "Norvik Screen Recorder (21/08/2024)", 0},
    {"EstimatedSize", kDword, "", 227016},
    {"HelpLink", kText, "", 0},
    {"InstallDate", kText, "20240821", 0},
    {"InstallLocation", kText, "C:\\Apps\\X", 0},
    {"NoModify", kDword, "", 1},
    {"NoRepair", kDword, "", 1},
    {"Publisher", kText, "www.norvik-ai.com", 0},
    {"QuietUninstallString", kText, "\"C:\\Apps\\X\\uninstall.exe\" /SILENT", 0},
    {"sEstimatedSize2", kDword, "", 229986},
    {"UninstallString", kText, "\"C:\\Apps\\X\\uninstall.exe\"", 0},
    {"URLInfoAbout", kText, "", 0},
    {"URLUpdateInfo", kText, "", 0},
};

TEST(UninstallEntryValues, AutomaticInstallWritesSixteenValuesWithoutCfgFlag) {
  UninstallEntryInput input = ThisProductEntryInput();
  input.auto_install = true;
  // A flag is set on purpose, to show that an automatic install leaves it out.
  input.cfg_flag = 3;
  ExpectValues(UninstallEntryValues(input), kSixteen);
}

TEST(UninstallEntryValues, InteractiveInstallAddsCfgFlagLast) {
  UninstallEntryInput input = ThisProductEntryInput();
  input.cfg_flag = 2;
  std::vector<Expected> expected = kSixteen;
  expected.push_back({"cfg_flag", kDword, "", 2});
  ExpectValues(UninstallEntryValues(input), expected);
}

TEST(UninstallEntryValues, UnknownCfgFlagIsWrittenAsAllBits) {
  UninstallEntryInput input = ThisProductEntryInput();
  input.cfg_flag = -1;
  // As an unsigned 32-bit number, -1 is 0xFFFFFFFF. The last value is cfg_flag because this input
  // is not an automatic install.
  EXPECT_EQ(UninstallEntryValues(input).back().number, 0xFFFFFFFFu);
}

// The names that change with the build, the platform class and the edition.
struct NameCase {
  // This becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* what;
  bool x64;
  int platform_class;
  const char* source;
  const char* display_icon;
  const char* display_name;
};

class UninstallEntryNames : public testing::TestWithParam<NameCase> {};

TEST_P(UninstallEntryNames, IconAndDisplayName) {
  const NameCase& c = GetParam();
  UninstallEntryInput input = ThisProductEntryInput();
  input.is_x64_build = c.x64;
  input.platform_class = c.platform_class;
  input.source = c.source;
  const std::vector<UninstallValue> values = UninstallEntryValues(input);
  EXPECT_EQ(values[0].text, c.display_icon);
  EXPECT_EQ(values[3].text, c.display_name);
}

// "(x64)" needs both a 64-bit build and platform class 2. The source "winstore" replaces the name
// with the store folder's and drops the date; the match is case-sensitive, so "Winstore" gets the
// ordinary name. The icon depends on the build alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallEntryNames,
    testing::Values(
        NameCase{"x64_class1", true, 1, "", "C:\\Apps\\X\\Norvik Screen Recorder64.exe",
                 "Norvik Screen Recorder (21/08/2024)"},
        NameCase{"x64_class2", true, 2, "", "C:\\Apps\\X\\Norvik Screen Recorder64.exe",
                 "Norvik Screen Recorder (x64) (21/08/2024)"},
        NameCase{"x86_class2", false, 2, "", "C:\\Apps\\X\\Norvik Screen Recorder.exe",
                 "Norvik Screen Recorder (21/08/2024)"},
        NameCase{"store", true, 2, "winstore", "C:\\Apps\\X\\Norvik Screen Recorder64.exe",
                 "Norvik Screen Recorder Store"},
        NameCase{"not_quite_store", true, 1, "Winstore", "C:\\Apps\\X\\Norvik Screen Recorder64.exe",
                 "Norvik Screen Recorder (21/08/2024)"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.what); });

// The folder is joined with a file name in the icon and in the uninstall command, so both are
// checked.
TEST(UninstallEntryValues, TrailingSeparatorOfTheFolderIsNotDoubled) {
  UninstallEntryInput input = ThisProductEntryInput();
  input.install_folder = "C:\\Apps\\X\\";
  const std::vector<UninstallValue> values = UninstallEntryValues(input);
  EXPECT_EQ(values[0].text, "C:\\Apps\\X\\Norvik Screen Recorder64.exe");
  EXPECT_EQ(values[13].text, "\"C:\\Apps\\X\\uninstall.exe\"");
}

struct DateCase {
  const char* build_date;
  const char* install_date;
};

class InstallDate : public testing::TestWithParam<DateCase> {};

TEST_P(InstallDate, FromDayMonthYear) {
  EXPECT_EQ(InstallDateFromBuildDate(GetParam().build_date), GetParam().install_date);
}

// Only two digits, two digits and four digits between slashes are accepted. Anything else gives an
// empty text: "1/8/2024" is not padded, and "21/08/24" is not given a century.
INSTANTIATE_TEST_SUITE_P(Cases, InstallDate,
                         testing::Values(DateCase{"21/08/2024", "20240821"}, DateCase{"01/12/1999", "19991201"},
                                         DateCase{"", ""}, DateCase{"2024-08-21", ""}, DateCase{"1/8/2024", ""},
                                         DateCase{"21/08/24", ""}, DateCase{"aa/08/2024", ""}));

TEST(UninstallEntryValues, MissingVersionTextLeavesVersionAndDateEmpty) {
  UninstallEntryInput input = ThisProductEntryInput();
  input.version_text = "";
  const std::vector<UninstallValue> values = UninstallEntryValues(input);
  EXPECT_EQ(values[1].text, "");
  // The brackets stay although there is no date to put in them.
  EXPECT_EQ(values[3].text, "Norvik Screen Recorder ()");
  EXPECT_EQ(values[6].text, "");
}

}  // namespace
