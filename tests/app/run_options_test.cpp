/*
 * Checks the start options in two ways: through the shared object that GetRunOptions returns, and
 * through objects built from a hand-filled Values, which leave the shared one alone. The last test
 * narrows down which source text counts as the store.
 */
#include <gtest/gtest.h>

#include "app/options/run_options.h"

namespace {

TEST(RunOptionsTest, ProcessOptionsAreTheDefaults) {
  const RunOptions& options = GetRunOptions();
  EXPECT_EQ(options.AutoInstall(), 0);
  EXPECT_EQ(options.AutoAction(), 0);
  EXPECT_EQ(options.PackagePath(), L"");
  EXPECT_EQ(options.RunAppAfterAutoInstall(), 0);
  EXPECT_EQ(options.ShowSetupWindow(), 1);
  EXPECT_EQ(options.CreateIcons(), 1);
  EXPECT_EQ(options.ShowThankYouPage(), 1);
  EXPECT_EQ(options.AddPlan(), 1);
  EXPECT_EQ(options.ReportProgressToParent(), 0);
  EXPECT_EQ(options.ProgressMappingName(), L"");
  EXPECT_EQ(options.Source(), L"");
  EXPECT_EQ(options.Option(), L"");
  EXPECT_EQ(options.InstallPathOverride(), L"");
  EXPECT_FALSE(options.IsStoreSource());
  // Two calls must give the same object, not two equal copies.
  EXPECT_EQ(&options, &GetRunOptions());
}

TEST(RunOptionsTest, OtherValuesForTests) {
  // Fields left alone keep their defaults, which is why CreateIcons is still expected to be 1
  // below.
  RunOptions::Values values;
  values.auto_install = 1;
  values.auto_action = 1;
  values.package_path = L"C:\\pkg.7z";
  values.show_setup_window = 0;
  values.source = L"winstore";
  values.install_path_override = L"D:\\Apps";
  RunOptions options(values);
  EXPECT_EQ(options.AutoInstall(), 1);
  EXPECT_EQ(options.AutoAction(), 1);
  EXPECT_EQ(options.PackagePath(), L"C:\\pkg.7z");
  EXPECT_EQ(options.ShowSetupWindow(), 0);
  EXPECT_EQ(options.CreateIcons(), 1);
  EXPECT_EQ(options.InstallPathOverride(), L"D:\\Apps");
  EXPECT_TRUE(options.IsStoreSource());
}

TEST(RunOptionsTest, StoreSourceIsTheWholeTextCaseSensitive) {
  // Each text misses by one thing: letter case, a trailing space, a suffix or a prefix.
  for (const wchar_t* source : {L"WinStore", L"winstore ", L"winstore2", L"xwinstore"}) {
    RunOptions::Values values;
    values.source = source;
    EXPECT_FALSE(RunOptions(values).IsStoreSource()) << source;
  }
}

}  // namespace
