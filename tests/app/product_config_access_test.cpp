// The composite answers built from the product configuration: build and
// platform class, supported Windows versions, processes to close, the default
// install folder, the statistics endpoint and the Uninstall key names.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/config/product_config_access.h"
#include "app/config/stats_endpoint.h"
#include "app/system/uninstall_key.h"
#include "common/system/known_folders.h"

namespace {

// Pins the rules that turn configuration values into composite answers. The rule functions take
// their inputs as plain arguments, so the tables can feed them modes, masks, languages and key
// names that this product does not use; other tests call the accessors without arguments to fix
// what this product itself answers. A case struct holds the inputs beside the expected answer, and
// a parameterised fixture passes one row at a time to a single test body.
struct PlatformModeCase {
  int mode;
  bool is_64bit_windows;
  bool x64_build;
  int platform_class;
};

class PlatformModeTest : public testing::TestWithParam<PlatformModeCase> {};

TEST_P(PlatformModeTest, BuildAndClass) {
  const PlatformModeCase& c = GetParam();
  // Mode 16 is an x64 build whatever Windows runs it, while mode 17 follows the running Windows.
  // The neighbours 15 and 18 and the value 0 are not x64 even on 64-bit Windows. The class depends
  // on the mode alone: 16 gives 1, 17 gives 2, the others here give 0.
  EXPECT_EQ(IsX64BuildFor(c.mode, c.is_64bit_windows), c.x64_build);
  EXPECT_EQ(PlatformClassFor(c.mode), c.platform_class);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlatformModeTest,
                         testing::Values(PlatformModeCase{16, true, true, 1},    // this product
                                         PlatformModeCase{16, false, true, 1},   // also on 32-bit Windows
                                         PlatformModeCase{17, true, true, 2},
                                         PlatformModeCase{17, false, false, 2},
                                         PlatformModeCase{0, true, false, 0},
                                         PlatformModeCase{15, true, false, 0},
                                         PlatformModeCase{18, true, false, 0}));

TEST(ProductConfigAccessTest, ThisProductIsClassOne) { EXPECT_EQ(GetPlatformClass(), 1); }

struct SupportedCase {
  int mask;
  int supported;
};

class SupportedWindowsTest : public testing::TestWithParam<SupportedCase> {};

TEST_P(SupportedWindowsTest, KeepsTheVersionBits) {
  // The value 255 passes unchanged; the other masks keep their low seven bits. So 254 (0xFE)
  // becomes 0x7E, 0x1FF becomes 0x7F, and 0x80, which has no lower bit set, becomes 0.
  EXPECT_EQ(SupportedWindowsFor(GetParam().mask), GetParam().supported);
}

INSTANTIATE_TEST_SUITE_P(Masks, SupportedWindowsTest,
                         testing::Values(SupportedCase{255, 255}, SupportedCase{254, 0x7E}, SupportedCase{127, 127},
                                         SupportedCase{0x3F, 0x3F}, SupportedCase{0x40, 0x40},
                                         SupportedCase{0x80, 0}, SupportedCase{0x1FF, 0x7F},
                                         SupportedCase{0, 0}));

TEST(ProductConfigAccessTest, ThisProductSupportsEveryWindows) { EXPECT_EQ(GetSupportedWindows(), 255); }

struct VersionSupportCase {
  int supported;
  uint32_t version_bit;
  bool accepted;
};

class WindowsVersionSupportTest : public testing::TestWithParam<VersionSupportCase> {};

TEST_P(WindowsVersionSupportTest, BitInMask) {
  // A mask of 255 accepts even a version bit of 0. With the other masks the bit must be set: 0x60
  // & 32 is not zero and is accepted, 0x3F & 64 is zero and is refused. This is why 255 must not
  // be reduced to 0x7F on the way here.
  EXPECT_EQ(IsWindowsVersionSupported(GetParam().supported, GetParam().version_bit), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Versions, WindowsVersionSupportTest,
                         testing::Values(VersionSupportCase{255, 64, true},
                                         VersionSupportCase{255, 0, true},  // an unknown 6.x version
                                         VersionSupportCase{0x7E, 1, false},
                                         VersionSupportCase{0x7E, 4, true},
                                         VersionSupportCase{0x3F, 64, false},
                                         VersionSupportCase{0x60, 32, true},
                                         VersionSupportCase{0x7F, 0, false}));

TEST(ProductConfigAccessTest, ProcessesToCloseInOrder) {
  EXPECT_EQ(GetProcessesToClose(), (std::vector<std::wstring>{L"Norvik Screen Recorder.exe",
                                                              L"Norvik Screen Recorder64.exe", L"DuviVidude.exe"}));
  EXPECT_TRUE(GetExtraProcessesToClose().empty());
}

struct SplitCase {
  const char* text;
  std::vector<std::wstring> names;
};

class SplitProcessNamesTest : public testing::TestWithParam<SplitCase> {};

// Only commas separate names and spaces are kept, so "a b.exe, c.exe" gives a second name that
// begins with a space. A configured list therefore needs its commas without spaces after them.
TEST_P(SplitProcessNamesTest, DropsEmptyPieces) { EXPECT_EQ(SplitProcessNames(GetParam().text), GetParam().names); }

INSTANTIATE_TEST_SUITE_P(Lists, SplitProcessNamesTest,
                         testing::Values(SplitCase{"", {}}, SplitCase{",", {}}, SplitCase{",,,", {}},
                                         SplitCase{"a.exe", {L"a.exe"}},
                                         SplitCase{",a.exe,,b.exe,", {L"a.exe", L"b.exe"}},
                                         SplitCase{"a b.exe, c.exe", {L"a b.exe", L" c.exe"}}));

TEST(DefaultInstallFolderTest, CompanyThenInstallFolder) {
  std::wstring sep(1, PathSeparator());
  EXPECT_EQ(DefaultInstallRelativeFolder("official"), L"NorvikAI" + sep + L"Norvik Screen Recorder");
  EXPECT_EQ(DefaultInstallRelativeFolder(""), L"NorvikAI" + sep + L"Norvik Screen Recorder");
}

TEST(DefaultInstallFolderTest, StoreEditionUsesTheStoreFolderAlone) {
  EXPECT_EQ(DefaultInstallRelativeFolder("winstore"), L"Norvik Screen Recorder");
  // This product's install and store folders have the same name, so only distinct texts show that
  // the third argument is the one returned.
  EXPECT_EQ(DefaultInstallRelativeFolderFor("Co", "Inst", "Store", "winstore"), L"Store");
  // Only the exact text marks the store edition.
  std::wstring sep(1, PathSeparator());
  EXPECT_EQ(DefaultInstallRelativeFolderFor("Co", "Inst", "Store", "WinStore"), L"Co" + sep + L"Inst");
}

TEST(DefaultInstallFolderTest, NoCompanyFolderWithoutCompany) {
  // The separator goes with the company: a leading one would make the relative folder look like a
  // path from the drive root.
  EXPECT_EQ(DefaultInstallRelativeFolderFor("", "Inst", "Store", "official"), L"Inst");
}

struct LanguageCase {
  uint16_t lang_id;
  const char* expected;
};

class StatsEndpointTest : public testing::TestWithParam<LanguageCase> {
 protected:
  static Deployment Regions() {
    Deployment d;
    d.stats_url_default = "default";
    d.stats_url_german = "german";
    d.stats_url_japanese = "japanese";
    return d;
  }
};

TEST_P(StatsEndpointTest, ChosenByPrimaryLanguage) {
  // The rule looks at lang_id & 0x3FF: 0x0807 and 0x0C07 both reduce to 0x007, German, and 0x0411
  // to 0x011, Japanese. 0x0017 stays 0x017 and gets the default, although its low four bits are
  // also 7.
  EXPECT_EQ(StatsUrlForLanguage(GetParam().lang_id, Regions()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, StatsEndpointTest,
                         testing::Values(LanguageCase{0x0411, "japanese"}, LanguageCase{0x0407, "german"},
                                         LanguageCase{0x0807, "german"},   // Switzerland
                                         LanguageCase{0x0C07, "german"},   // Austria
                                         LanguageCase{0x0409, "default"}, LanguageCase{0x0809, "default"},
                                         LanguageCase{0x0804, "default"}, LanguageCase{0x0000, "default"},
                                         // Only the low 10 bits are the primary language.
                                         LanguageCase{0x0411 | 0x0400, "japanese"},
                                         LanguageCase{0x0007 | 0xFC00, "german"},
                                         LanguageCase{0x0017, "default"}));

struct KeyNameCase {
  const char* legacy;
  int platform_class;
  bool x64_build;
  const char* expected;
};

class UninstallKeyNameTest : public testing::TestWithParam<KeyNameCase> {};

TEST_P(UninstallKeyNameTest, SuffixRule) {
  const KeyNameCase& c = GetParam();
  // Without a legacy name the product name gets " (x64)" only for class 2 with an x64 build. A
  // legacy name replaces the product name and takes the suffix for the x64 builds whatever the
  // class: "Old" with class 0 becomes "Old (x64)".
  EXPECT_EQ(UninstallKeyNameFor(c.legacy, "Prod", c.platform_class, c.x64_build), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, UninstallKeyNameTest,
                         testing::Values(KeyNameCase{"", 1, true, "Prod"},  // this product
                                         KeyNameCase{"", 2, true, "Prod (x64)"},
                                         KeyNameCase{"", 2, false, "Prod"},
                                         KeyNameCase{"", 0, true, "Prod"},
                                         KeyNameCase{"Old", 1, true, "Old (x64)"},
                                         KeyNameCase{"Old", 0, true, "Old (x64)"},
                                         KeyNameCase{"Old", 2, false, "Old"}));

TEST(UninstallKeyNameTest, ThisProduct) {
  EXPECT_EQ(UninstallKeyName(), "Norvik Screen Recorder");
  EXPECT_EQ(CfgFlagKeyName(), "Norvik Screen Recorder");
  EXPECT_EQ(CfgFlagKeyNameFor("Folder", 2, true), "Folder (x64)");
  EXPECT_EQ(CfgFlagKeyNameFor("Folder", 1, true), "Folder");
}

TEST(ProductConfigAccessTest, OneObjectForEveryThread) {
  std::vector<const IProductConfig*> seen(8, nullptr);
  std::vector<std::thread> threads;
  // Each thread writes only its own element and the vector keeps its size, so no lock is needed.
  // The index is captured by value because the loop goes on changing it while the threads run.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &GetProductConfig(); });
  for (std::thread& t : threads) t.join();
  for (const IProductConfig* config : seen) EXPECT_EQ(config, &GetProductConfig());
}

}  // namespace
