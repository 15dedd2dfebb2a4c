// The shortcuts a local-package installation makes, and the link file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/register/shortcut_plan.h"

namespace {

// The first three texts begin with a space because they are appended to the shortcut name to form
// a description: "Norvik" plus " Application" gives "Norvik Application". The last two are
// complete link names and are used as they stand.
ShortcutTexts EnglishTexts() {
  return ShortcutTexts{L" Application", L" Uninstall Application", L" Homepage", L"Norvik Online",
                       L"Uninstall Norvik"};
}

// `store` drives both extras flags together, so the row tests never cover a plan with only one of
// them set.
ShortcutPlan PlanFor(bool desktop, bool store) {
  ShortcutPlan plan;
  plan.install_folder = L"C:\\Apps\\X";
  plan.executable_name = L"Norvik64.exe";
  plan.shortcut_name = L"Norvik";
  plan.home_page = L"https://www.norvik-ai.com/1.0.0.2";
  plan.desktop = desktop;
  plan.start_menu_extras = store;
  plan.all_users_extras = store;
  return plan;
}

// One row as a line, so a table of expected rows reads like the plan.
std::wstring Line(const ShortcutRow& row) {
  // An empty field still keeps its separator, so a desktop row, which has no sub folder, starts
  // with "4||". The row's group is not part of the line; GroupsTellWhichFinishLineFollows checks
  // it instead.
  return std::to_wstring(static_cast<int>(row.location)) + L"|" + row.sub_folder + L"|" + row.link_name + L"|" +
         row.target + L"|" + row.working_folder + L"|" + row.description;
}

// The leading number in these rows is the integer value of the row's location, so renumbering that
// enum breaks the strings even if the shortcuts stay the same.
const std::wstring kDesktopRow = L"4||Norvik|C:\\Apps\\X\\Norvik64.exe|C:\\Apps\\X|Norvik Application";
const std::wstring kUserUninstall =
    L"2|Norvik|Uninstall Norvik|C:\\Apps\\X\\uninstall.exe|C:\\Apps\\X|Norvik Uninstall Application";
// The target is a web address and the working folder is empty, hence the two bars before the
// description.
const std::wstring kUserHome = L"2|Norvik|Norvik Online|https://www.norvik-ai.com/1.0.0.2||Norvik Homepage";
const std::wstring kCommonUninstall =
    L"3|Norvik|Uninstall Norvik|C:\\Apps\\X\\uninstall.exe|C:\\Apps\\X|Norvik Uninstall Application";
const std::wstring kCommonHome = L"3|Norvik|Norvik Online|https://www.norvik-ai.com/1.0.0.2||Norvik Homepage";
const std::wstring kUserProgram = L"2|Norvik|Norvik|C:\\Apps\\X\\Norvik64.exe|C:\\Apps\\X|Norvik Application";
const std::wstring kCommonProgram = L"3|Norvik|Norvik|C:\\Apps\\X\\Norvik64.exe|C:\\Apps\\X|Norvik Application";

// `what` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RowsCase {
  const char* what;
  bool desktop;
  bool store;
  std::vector<std::wstring> rows;
};

class ShortcutRowsTest : public testing::TestWithParam<RowsCase> {};

TEST_P(ShortcutRowsTest, InCreationOrder) {
  const RowsCase& c = GetParam();
  std::vector<std::wstring> lines;
  for (const ShortcutRow& row : ShortcutRows(PlanFor(c.desktop, c.store), EnglishTexts())) lines.push_back(Line(row));
  // Comparing whole lists makes a missing, extra or misplaced row fail, not just a wrong one.
  EXPECT_EQ(lines, c.rows);
}

// The two program rows come last in every case. The desktop flag puts one row in front and the
// store flag adds four before the program rows, so the lists hold 2, 3, 6 and 7 rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutRowsTest,
    testing::Values(
        RowsCase{"plain_no_desktop", false, false, {kUserProgram, kCommonProgram}},
        RowsCase{"plain_desktop", true, false, {kDesktopRow, kUserProgram, kCommonProgram}},
        RowsCase{"store_no_desktop",
                 false,
                 true,
                 {kUserUninstall, kUserHome, kCommonUninstall, kCommonHome, kUserProgram, kCommonProgram}},
        RowsCase{"store_desktop",
                 true,
                 true,
                 {kDesktopRow, kUserUninstall, kUserHome, kCommonUninstall, kCommonHome, kUserProgram,
                  kCommonProgram}}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.what); });

TEST(ShortcutRows, GroupsTellWhichFinishLineFollows) {
  const std::vector<ShortcutRow> rows = ShortcutRows(PlanFor(true, true), EnglishTexts());
  // These entries line up with the rows of the "store_desktop" case. The last two rows have
  // locations 2 and 3 but share kPrograms, so a group cannot be worked out from the location
  // alone.
  const std::vector<ShortcutGroup> expected = {ShortcutGroup::kDesktop,    ShortcutGroup::kStartMenu,
                                               ShortcutGroup::kStartMenu,  ShortcutGroup::kCommonMenu,
                                               ShortcutGroup::kCommonMenu, ShortcutGroup::kPrograms,
                                               ShortcutGroup::kPrograms};
  // Must stop the test on a mismatch, since the loop indexes both lists by the same counter.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].group, expected[i]) << i;
}

struct ChoiceCase {
  const char* what;
  ShortcutChoices choices;
  bool desktop;
  bool extras;
};

class ShortcutChoicesTest : public testing::TestWithParam<ChoiceCase> {};

// An automatic install takes the desktop choice from bit 0 of cfg_flag and ignores the box: 1 and
// -1 turn it on, 2 does not. Otherwise the box decides, and a cfg_flag of 1 changes nothing. With
// create_icons off, a checked box still gives no desktop shortcut.
TEST_P(ShortcutChoicesTest, Flags) {
  ShortcutPlan plan;
  ApplyShortcutChoices(GetParam().choices, &plan);
  EXPECT_EQ(plan.desktop, GetParam().desktop);
  EXPECT_EQ(plan.start_menu_extras, GetParam().extras);
  EXPECT_EQ(plan.all_users_extras, GetParam().extras);
}

// Fields: auto_install, cfg_flag, desktop_box_checked, create_icons, store_source.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutChoicesTest,
    testing::Values(ChoiceCase{"box_checked", {false, 0, true, true, false}, true, false},
                    ChoiceCase{"box_unchecked", {false, 1, false, true, false}, false, false},
                    ChoiceCase{"auto_bit0", {true, 1, false, true, false}, true, false},
                    ChoiceCase{"auto_bit1_only", {true, 2, false, true, false}, false, false},
                    ChoiceCase{"auto_unknown_bits", {true, -1, false, true, false}, true, false},
                    ChoiceCase{"icons_off", {false, 1, true, false, false}, false, false},
                    ChoiceCase{"store", {false, 0, false, true, true}, false, true}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.what); });

struct LinkNameCase {
  const wchar_t* folder;
  const wchar_t* link_name;
  const wchar_t* target;
  const wchar_t* file;
};

class ShellLinkFileNameTest : public testing::TestWithParam<LinkNameCase> {};

TEST_P(ShellLinkFileNameTest, Rule) {
  const LinkNameCase& c = GetParam();
  EXPECT_EQ(ShellLinkFileName(c.folder, c.link_name, c.target), c.file);
}

// An empty link name falls back to the target's file name with only its last extension replaced,
// so "a.b.com" gives "a.b.lnk". A target without a folder works the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellLinkFileNameTest,
    testing::Values(LinkNameCase{L"D:\\Links", L"", L"C:\\Apps\\X\\tool.exe", L"D:\\Links\\tool.lnk"},
                    LinkNameCase{L"D:\\Links", L"Norvik", L"C:\\Apps\\X\\tool.exe", L"D:\\Links\\Norvik.lnk"},
                    LinkNameCase{L"D:\\Links", L"", L"tool.exe", L"D:\\Links\\tool.lnk"},
                    LinkNameCase{L"D:\\Links", L"", L"C:\\Apps\\X\\a.b.com", L"D:\\Links\\a.b.lnk"}));

}  // namespace
