// Free space of real drives of the wine prefix.
#include <gtest/gtest.h>

#include "app/system/disk_space.h"

namespace {

TEST(DiskSpaceWinTest, SystemDriveHasFreeSpace) {
  EXPECT_GT(FreeSpaceMegabytes(L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder"), 0);
}

TEST(DiskSpaceWinTest, InvalidDriveHasNone) {
  EXPECT_EQ(FreeSpaceMegabytes(L"Q:\\Program Files\\NorvikAI"), 0);
  EXPECT_EQ(FreeSpaceMegabytes(L"1:\\Tools"), 0);
  EXPECT_EQ(FreeSpaceMegabytes(L"\\\\server\\share\\Tools"), 0);
}

}  // namespace
