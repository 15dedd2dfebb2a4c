// Installing over an earlier installation with Windows' own sharing rules:
// a file of the earlier version that a program holds open (reading allowed,
// renaming and deleting refused) cannot be replaced, and the files moved
// before it go back, so the earlier installation stays whole; a leftover
// staging folder that cannot be deleted does not stop the next installation.
#include <gtest/gtest.h>

#include <string>

#include "app/package/package_staging.h"
#include "app/system/held_file.h"
#include "common/text/text_convert.h"
#include "package/package_error.h"
#include "tests/app/package_over_earlier_fixture.h"
#include "tests/package/package_test_files.h"

namespace {

TEST_F(PackageOverEarlierTest, FileHeldOpenByAProgramLeavesTheEarlierInstallationWhole) {
  // The file that sorts last, so that the others have been moved when the
  // move meets it.
  const std::string last = (--TreeOf(product_).end())->first;
  HeldFile held;
  ASSERT_EQ(held.Hold((FsPath(install_folder_) / std::filesystem::u8path(last)).wstring()), 0);
  const Tree before = TreeOf(programs_);
  const PackageInstallOutcome outcome = Install();
  EXPECT_LT(outcome.result, 0);
  EXPECT_EQ(outcome.package_error, package_error::kInstallFileError);
  EXPECT_NE(Log().find("Move into place failed :cannot move the earlier " + last + " aside"), std::string::npos)
      << Log();
  held.Release();
  EXPECT_EQ(TreeDifference(before, TreeOf(programs_)), "");
}

// A leftover whose file a program still holds cannot be deleted; the run
// works beside it in a numbered folder of its own and still installs.
TEST_F(PackageOverEarlierTest, LeftoverThatCannotBeDeletedDoesNotStopTheInstallation) {
  const std::filesystem::path leftover = FsPath(PackageStagingFolder(install_folder_)) / "1" / "o" / "a.bin";
  package_test::WriteBytes(leftover, "held leftover");
  HeldFile held;
  ASSERT_EQ(held.Hold(leftover.wstring()), 0);
  ASSERT_EQ(Install().result, 0) << Log();
  const Tree installed = TreeOf(install_folder_);
  for (const auto& [name, bytes] : TreeOf(product_)) EXPECT_TRUE(installed.at(name) == bytes) << name;
  EXPECT_EQ(installed.at("old_only.txt"), "a file only the earlier version had");
  EXPECT_EQ(package_test::ReadBytes(leftover), "held leftover");
}

}  // namespace
