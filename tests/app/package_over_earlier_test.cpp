// Installing a local package over an earlier installation: the new files
// replace the earlier ones only when the whole archive was read and every
// file could be moved into place. A package whose archive breaks after some
// of its entries, or a file that cannot be replaced, leaves the earlier
// installation byte for byte as it was and no staging folder behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/package/package_installer.h"
#include "archive/archive_writer.h"
#include "common/log/ilog.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"
#include "package/package_error.h"
#include "package/package_layout.h"
#include "package/package_writer.h"
#include "tests/app/package_over_earlier_fixture.h"
#include "tests/package/package_test_files.h"

namespace fs = std::filesystem;

namespace {

using package_test::ReadU64;

TEST_F(PackageOverEarlierTest, SuccessReplacesTheFilesOfThePackageAndKeepsTheOthers) {
  const Tree before = TreeOf(programs_);
  const PackageInstallOutcome outcome = Install();
  ASSERT_EQ(outcome.result, 0) << Log();

  Tree expected = before;
  for (const auto& [name, bytes] : TreeOf(product_)) expected[InstalledName(name)] = bytes;
  expected[InstalledName("uninstall.exe")] = "MZ new uninstaller";
  const std::string package = package_test::ReadBytes(FsPath(package_));
  expected[InstalledName("uninstall.exe.bin")] = package.substr(ReadU64(package, 32), kPackageHeaderSize);
  EXPECT_EQ(TreeDifference(expected, TreeOf(programs_)), "");
  EXPECT_NE(Log().find("Finish unpack file."), std::string::npos);
}

TEST_F(PackageOverEarlierTest, ArchiveBrokenAfterSomeEntriesLeavesTheEarlierInstallationWhole) {
  const std::string broken = BreakLastEntry();
  const Tree before = TreeOf(programs_);
  const PackageInstallOutcome outcome = Install();
  EXPECT_LT(outcome.result, 0);
  EXPECT_EQ(outcome.package_error, package_error::kUnzipFileError);
  EXPECT_NE(Log().find("Failed unpack file."), std::string::npos);
  EXPECT_EQ(TreeDifference(before, TreeOf(programs_)), "") << "broken entry: " << broken;
}

TEST_F(PackageOverEarlierTest, FolderWhereThePackageHasAFileUndoesTheFilesAlreadyMoved) {
  // Every entry extracts; the move into place meets a folder where the
  // package has the file that sorts last, after the others have been placed.
  const std::string last = (--TreeOf(product_).end())->first;
  fs::remove(FsPath(install_folder_) / fs::u8path(last));
  fs::create_directories(FsPath(install_folder_) / fs::u8path(last) / "inside");
  package_test::WriteBytes(FsPath(install_folder_) / fs::u8path(last) / "inside" / "note.txt", "user's");
  const Tree before = TreeOf(programs_);
  const PackageInstallOutcome outcome = Install();
  EXPECT_LT(outcome.result, 0);
  EXPECT_EQ(outcome.package_error, package_error::kInstallFileError);
  EXPECT_EQ(TreeDifference(before, TreeOf(programs_)), "");
}

TEST_F(PackageOverEarlierTest, LeftoverStagingFolderOfACrashedRunIsCleared) {
  const std::wstring staging = PackageStagingFolder(install_folder_);
  ASSERT_EQ(FsPath(staging).parent_path(), FsPath(programs_)) << "the staging folder is not beside the destination";
  package_test::WriteBytes(FsPath(staging) / "1" / "n" / "stale.dll", "stale");
  package_test::WriteBytes(FsPath(staging) / "1" / "o" / "app.exe", "stale earlier");
  const Tree before = TreeOf(programs_);
  ASSERT_EQ(Install().result, 0) << Log();
  const Tree after = TreeOf(programs_);
  for (const auto& [name, bytes] : after) {
    EXPECT_EQ(name.rfind(StagingName(), 0), std::string::npos) << "left: " << name;
    EXPECT_EQ(bytes.find("stale"), std::string::npos) << name << " came from the leftover";
  }
  EXPECT_EQ(after.at(InstalledName("old_only.txt")), before.at(InstalledName("old_only.txt")));
}

TEST(PackageStagingName, IsBesideTheDestinationWhateverItsTrailingSeparator) {
  const std::wstring parent = PathJoin(L"base", L"Company");
  const std::wstring folder = PathJoin(parent, L"Product");
  EXPECT_EQ(PackageStagingFolder(folder + PathSeparator()), PackageStagingFolder(folder));
  EXPECT_EQ(FsPath(PackageStagingFolder(folder)).parent_path(), FsPath(parent));
  EXPECT_NE(FsPath(PackageStagingFolder(folder)).filename(), FsPath(folder).filename());
}

}  // namespace
