// The distribution channel read from the setup file's own name.
#include <gtest/gtest.h>

#include <string>

#include "app/options/app_source.h"

namespace {

// Checks how an option and a source are read out of a setup file name. The name is cut at
// underscores, its first piece is set aside, and the first later piece made only of digits divides
// the rest: pieces before it form the option, pieces after it the source. Without such a piece the
// earlier texts stay. DeriveAppSourceFromName then fills an empty source with "official", while
// ApplySetupFileName stops before that step. The last tests cover how the base name is cut from a
// path.
struct NameCase {
  const char* base_name;
  OptionAndSource before;
  const char* app_source;
  const char* option;
  const char* source;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase; without it a failing case would be shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.base_name << '"'; }

class AppSourceFromNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(AppSourceFromNameTest, Derives) {
  const NameCase& c = GetParam();
  AppSourceResult result = DeriveAppSourceFromName(c.base_name, c.before);
  EXPECT_EQ(result.app_source, c.app_source);
  EXPECT_EQ(result.texts.option, c.option);
  EXPECT_EQ(result.texts.source, c.source);
}

const OptionAndSource kEmpty{};
const OptionAndSource kEarlier{"keep_option", ""};
const OptionAndSource kEarlierBoth{"keep_option", "keep_source"};

// In "setup_trial_20240821_partner_a", "setup" is set aside, 20240821 divides, "trial" becomes the
// option and "partner_a" the source. A dividing number replaces both texts even when a side is
// empty: "setup_0_x" clears "keep_option". Letters taken from the name come out in lower case.
INSTANTIATE_TEST_SUITE_P(
    Names, AppSourceFromNameTest,
    testing::Values(
        NameCase{"setup_trial_20240821_partner_a", kEmpty, "partner_a", "trial", "partner_a"},
        NameCase{"setup", kEmpty, "official", "", "official"},
        NameCase{"setup", kEarlier, "official", "keep_option", "official"},
        // The number piece right after the first piece: no option.
        NameCase{"setup_0_x", kEarlier, "x", "", "x"},
        // No number piece: nothing is replaced.
        NameCase{"setup_a_b", kEarlier, "official", "keep_option", "official"},
        NameCase{"setup_a_b", kEarlierBoth, "keep_source", "keep_option", "keep_source"},
        // Later numbers are dropped and do not split again.
        NameCase{"setup_a_1_b_2_c", kEmpty, "b_c", "a", "b_c"},
        NameCase{"SETUP_Big_7_Store", kEmpty, "store", "big", "store"},
        NameCase{"", kEarlier, "official", "keep_option", "official"},
        NameCase{"", kEarlierBoth, "keep_source", "keep_option", "keep_source"},
        // Empty pieces vanish, whichever side of the number they are on.
        NameCase{"setup__trial__20240821__partner__a", kEmpty, "partner_a", "trial", "partner_a"},
        NameCase{"__setup_1_x__", kEmpty, "x", "", "x"},
        // A number as the first piece is the program name and is ignored.
        NameCase{"1_a_b", kEarlier, "official", "keep_option", "official"},
        // Only the number: both candidates empty, still replacing.
        NameCase{"setup_42", kEarlierBoth, "official", "", "official"},
        // A number piece must be digits only.
        NameCase{"setup_a_1b_c", kEarlier, "official", "keep_option", "official"},
        NameCase{"setup_a_+1_c", kEarlier, "official", "keep_option", "official"},
        NameCase{"setup_a_-1_c", kEarlier, "official", "keep_option", "official"},
        NameCase{"setup_a_ 1_c", kEarlier, "official", "keep_option", "official"},
        NameCase{"setup_a_00000000000000000000000001_c", kEmpty, "c", "a", "c"}));

// With no number piece and an empty earlier source the fallback applies, and the third argument
// takes the place of "official".
TEST(AppSourceFromNameTest, OfficialTextComesFromTheCaller) {
  EXPECT_EQ(DeriveAppSourceFromName("setup", {}, "offiziell").app_source, "offiziell");
}

// "setup_a_b" has no number, so both texts pass through and the empty source is not filled in.
// "setup_t_1" has nothing after its number, so the earlier "s" is replaced by an empty text.
TEST(AppSourceFromNameTest, ApplyAloneLeavesAnEmptySourceEmpty) {
  OptionAndSource texts = ApplySetupFileName("setup_a_b", {"o", ""});
  EXPECT_EQ(texts.option, "o");
  EXPECT_EQ(texts.source, "");
  texts = ApplySetupFileName("setup_t_1", {"o", "s"});
  EXPECT_EQ(texts.option, "t");
  EXPECT_EQ(texts.source, "");
}

struct PathCase {
  const wchar_t* path;
  const wchar_t* base_name;
};

class FileBaseNameTest : public testing::TestWithParam<PathCase> {};

TEST_P(FileBaseNameTest, StripsFolderAndExtension) {
  EXPECT_EQ(FileBaseNameWithoutExtension(GetParam().path), GetParam().base_name);
}

// Both slash directions end a folder. Only the last extension goes, so "setup_1_x.v2.exe" keeps
// ".v2", and the dot in the folder "a.b" is not taken for one. A path ending in a separator has an
// empty base name.
INSTANTIATE_TEST_SUITE_P(Paths, FileBaseNameTest,
                         testing::Values(PathCase{L"C:\\Downloads\\setup_trial_1_a.exe", L"setup_trial_1_a"},
                                         PathCase{L"/tmp/x/setup.exe", L"setup"},
                                         PathCase{L"setup.exe", L"setup"},
                                         PathCase{L"C:\\a.b\\setup", L"setup"},
                                         PathCase{L"C:\\dl\\setup_1_x.v2.exe", L"setup_1_x.v2"},
                                         PathCase{L"C:\\dl\\", L""}, PathCase{L"", L""}));

// Depends on the file name of the test program itself: it must contain "app_" and, once the
// extension is gone, no dot.
TEST(RunningSetupNameTest, IsThisTestProgram) {
  std::string name = RunningSetupBaseName();
  EXPECT_NE(name.find("app_"), std::string::npos) << name;
  EXPECT_EQ(name.find('.'), std::string::npos) << name;
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  EXPECT_EQ(name.find('\\'), std::string::npos) << name;
}

}  // namespace
