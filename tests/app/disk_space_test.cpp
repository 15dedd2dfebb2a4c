// The drive root and megabyte arithmetic of the free-space check.
#include <gtest/gtest.h>

#include "app/system/disk_space.h"
#include "scratch_folder.h"

namespace {

// Checks the arithmetic on fixed values, then asks for the free space of a real drive.
TEST(DiskSpaceTest, DriveRootIsTheFirstCharacter) {
  EXPECT_EQ(DriveRootOf(L"C:\\Program Files\\NorvikAI"), L"C:\\");
  EXPECT_EQ(DriveRootOf(L"d:\\"), L"d:\\");
  EXPECT_EQ(DriveRootOf(L""), L"");
}

// 1048575 bytes are one short of a megabyte and give 0. The 5 TiB case needs 64-bit arithmetic
// throughout.
TEST(DiskSpaceTest, WholeMegabytesRoundDown) {
  EXPECT_EQ(WholeMegabytes(0), 0);
  EXPECT_EQ(WholeMegabytes(1048575), 0);
  EXPECT_EQ(WholeMegabytes(1048576), 1);
  EXPECT_EQ(WholeMegabytes(5ull * 1024 * 1024 * 1024 * 1024 + 1), 5ll * 1024 * 1024);
}

TEST(DiskSpaceTest, EmptyFolderHasNoSpace) { EXPECT_EQ(FreeSpaceMegabytes(L""), 0); }

// The subfolder is never created, so a missing folder must still be measured.
TEST(DiskSpaceTest, ScratchFolderDriveHasSpace) {
  ScratchFolder folder;
  EXPECT_GT(FreeSpaceMegabytes(PathJoin(folder.Path(), L"not yet made")), 0);
}

}  // namespace
