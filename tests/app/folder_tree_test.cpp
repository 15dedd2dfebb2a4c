// Folder creation and deletion on real scratch folders, on the host and under
// wine64 (each with its own separator).
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "app/system/folder_tree.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Checks creating a folder path with its missing levels and deleting a folder with its content,
// looking at the disk afterwards through IsFolder and Exists. Both helpers use the error_code
// overloads, so a missing path gives false instead of an exception that would end the test. Each
// test gets a fresh root_, so what one creates or deletes does not affect the next.
bool IsFolder(const std::wstring& path) {
  std::error_code error;
  return fs::is_directory(FsPath(path), error);
}

// Follows links, so a link whose target is gone also counts as not existing.
bool Exists(const std::wstring& path) {
  std::error_code error;
  return fs::exists(FsPath(path), error);
}

class FolderTreeTest : public testing::Test {
 protected:
  ScratchFolder root_;
};

TEST_F(FolderTreeTest, MakeFolderPathCreatesEveryMissingLevel) {
  std::wstring deep = JoinParts({root_.Path(), L"a", L"b c", L"d"});
  EXPECT_TRUE(MakeFolderPath(deep));
  EXPECT_TRUE(IsFolder(deep));
  // Existing levels and a trailing separator are fine.
  std::wstring deeper = JoinParts({deep, L"e"}) + PathSeparator();
  EXPECT_TRUE(MakeFolderPath(deeper));
  EXPECT_TRUE(IsFolder(deeper));
  EXPECT_TRUE(MakeFolderPath(deep));
}

TEST_F(FolderTreeTest, MakeFolderPathRefusesAPathOf261Characters) {
  std::wstring first = PathJoin(root_.Path(), L"first");
  std::wstring path = first + PathSeparator();
  // Pads the path to one character over the limit: if first and its separator take 40 characters,
  // 260 + 1 - 40 = 221 are added, giving 261.
  path += std::wstring(kMaxFolderPathLength + 1 - path.size(), L'x');
  ASSERT_EQ(path.size(), 261u);
  EXPECT_FALSE(MakeFolderPath(path));
  EXPECT_FALSE(Exists(first)) << "a refused path creates no level";
}

TEST_F(FolderTreeTest, MakeFolderPathFailsWhereNoFolderCanBe) {
  EXPECT_FALSE(MakeFolderPath(L""));
  std::wstring file = root_.MakeFile(L"file");
  EXPECT_FALSE(MakeFolderPath(file)) << "a file in the way is not a folder";
  EXPECT_FALSE(MakeFolderPath(PathJoin(file, L"below")));
}

TEST_F(FolderTreeTest, DeleteFolderTreeRemovesEverything) {
  std::wstring tree = root_.MakeFolder(L"tree");
  root_.MakeFile(JoinParts({L"tree", L"top.txt"}));
  root_.MakeFile(JoinParts({L"tree", L"a", L"b", L"deep.bin"}));
  root_.MakeFolder(JoinParts({L"tree", L"empty"}));
  EXPECT_TRUE(DeleteFolderTree(tree));
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(IsFolder(root_.Path())) << "only the folder itself goes";
}

TEST_F(FolderTreeTest, DeleteFolderTreeWithTrailingSeparator) {
  std::wstring tree = root_.MakeFolder(L"tree");
  root_.MakeFile(JoinParts({L"tree", L"x.txt"}));
  EXPECT_TRUE(DeleteFolderTree(tree + PathSeparator()));
  EXPECT_FALSE(Exists(tree));
}

TEST_F(FolderTreeTest, DeleteFolderTreeOfNothing) {
  EXPECT_FALSE(DeleteFolderTree(L""));
  EXPECT_FALSE(DeleteFolderTree(PathJoin(root_.Path(), L"missing")));
}

// An install folder may hold a link to a folder elsewhere; deleting the
// install folder must not empty the folder the link points to.
TEST_F(FolderTreeTest, DeleteFolderTreeDoesNotEnterLinkedFolders) {
  std::wstring outside = root_.MakeFolder(L"outside");
  std::wstring kept = root_.MakeFile(JoinParts({L"outside", L"keep.txt"}));
  std::wstring tree = root_.MakeFolder(L"tree");
  std::wstring link = PathJoin(tree, L"link");
  std::error_code error;
  fs::create_directory_symlink(FsPath(outside), FsPath(link), error);
  // Skips where links cannot be made, and also where the call reports success but no link to a
  // folder appears; without a real link the checks below would pass and prove nothing.
  if (error || !IsFolder(link)) GTEST_SKIP() << "no folder links here: " << error.message();

  EXPECT_TRUE(DeleteFolderTree(tree));
  // keep.txt can also be reached as tree/link/keep.txt, so a deletion that walked through the link
  // would have removed it.
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(Exists(tree));
}

}  // namespace
