// The known folders of the setup program in the wine prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "app/system/folder_tree.h"
#include "app/system/setup_folders.h"
#include "common/system/windows_headers.h"
#include <shlobj.h>
#include "scratch_folder.h"

namespace {

// FALSE means the folder is not created. The buffer starts zeroed, so a failed call gives an empty
// text.
std::wstring ShellProgramFiles() {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE);
  return path;
}

TEST(SetupFoldersWinTest, ProgramFilesFolders) {
  // Without this stop, two empty results would match in the next check.
  ASSERT_FALSE(ShellProgramFiles().empty());
  EXPECT_EQ(ProgramFilesFolder(L"", false, false), ShellProgramFiles());
  EXPECT_EQ(ProgramFilesFolder(L"NorvikAI", false, true), PathJoin(NativeProgramFilesFolder(), L"NorvikAI"));
  // The 64-bit build on 64-bit Windows (this prefix) goes to the native folder.
  EXPECT_EQ(GetDefaultInstallPath(false), L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder");
  EXPECT_EQ(GetDefaultInstallPath(true), L"C:\\Program Files\\Norvik Screen Recorder");
}

TEST(SetupFoldersWinTest, DownloadsFolderBesideDocuments) {
  std::wstring documents = DocumentsFolder();
  ASSERT_FALSE(documents.empty());
  std::wstring downloads = PathJoin(std::filesystem::path(FsPath(documents)).parent_path().wstring(), L"Downloads");
  // The test writes below the real Downloads folder, so a unique name keeps it apart from the
  // user's folders and from parallel runs.
  std::wstring sub_folder = UniqueTestName(L"NorvikDownloadsTest");

  std::wstring path = DownloadsFolder(JoinParts({sub_folder, L"Norvik Screen Recorder"}), L"setup.exe", true);
  EXPECT_EQ(path, JoinParts({downloads, sub_folder, L"Norvik Screen Recorder", L"setup.exe"}));
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(JoinParts({downloads, sub_folder, L"Norvik Screen Recorder"})), error));
  // Deletes from the unique folder down, which takes the nested product folder along and leaves
  // Downloads itself. The checks above don't stop the test, so this runs even when they fail.
  EXPECT_TRUE(DeleteFolderTree(PathJoin(downloads, sub_folder)));
}

}  // namespace
