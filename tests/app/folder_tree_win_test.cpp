// Folder deletion next to a folder link made by the system itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "app/system/folder_tree.h"
#include "common/system/windows_headers.h"
#include "scratch_folder.h"

namespace {

bool Exists(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::exists(FsPath(path), error);
}

// An install folder may hold a link to a folder elsewhere; deleting the
// install folder must remove the link and leave what it points to.
TEST(FolderTreeWinTest, DeleteFolderTreeDoesNotEnterFolderLinks) {
  ScratchFolder root;
  std::wstring outside = root.MakeFolder(L"outside");
  std::wstring kept = root.MakeFile(JoinParts({L"outside", L"keep.txt"}));
  std::wstring tree = root.MakeFolder(L"tree");
  std::wstring link = PathJoin(tree, L"link");
  // Wine 8 answers TRUE without making the link: only a link that leads
  // somewhere tests anything.
  if (!CreateSymbolicLinkW(link.c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) ||
      !Exists(PathJoin(link, L"keep.txt"))) {
    GTEST_SKIP() << "no folder links here";
  }

  EXPECT_TRUE(DeleteFolderTree(tree));
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(Exists(tree));
}

}  // namespace
