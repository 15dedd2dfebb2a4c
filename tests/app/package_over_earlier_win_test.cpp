// Installing over an earlier installation with Windows' own sharing rules:
// a file of the earlier version that a program holds open (reading allowed,
// renaming and deleting refused) cannot be replaced, and the files moved
// before it go back, so the earlier installation stays whole.
#include <gtest/gtest.h>

#include <string>

#include "app/system/held_file.h"
#include "common/text/text_convert.h"
#include "package/package_error.h"
#include "tests/app/package_over_earlier_fixture.h"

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

}  // namespace
