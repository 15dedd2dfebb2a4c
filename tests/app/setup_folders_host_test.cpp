// The known folders of the setup program with the host stand-ins: HOME is a
// scratch folder, the running Windows is the host stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "app/system/setup_folders.h"
#include "common/system/host_windows_facts.h"
#include "scratch_home.h"

namespace {

struct DownloadsCase {
  const wchar_t* documents;
  const wchar_t* sub_folder;
  const wchar_t* file_name;
  const wchar_t* expected;
};

class DownloadsFolderForTest : public testing::TestWithParam<DownloadsCase> {};

// The last part of the documents path is replaced by Downloads, then the sub-folder and the file
// name are added when not empty: /home/u/Documents with NorvikAI and setup.exe gives
// /home/u/Downloads/NorvikAI/setup.exe.
TEST_P(DownloadsFolderForTest, BesideTheDocumentsFolder) {
  const DownloadsCase& c = GetParam();
  EXPECT_EQ(DownloadsFolderFor(c.documents, c.sub_folder, c.file_name), c.expected);
}

// The second row shows that a closing separator must not count as a part of its own, or the result
// would be /home/u/Documents/Downloads. In the last row an empty documents path gives an empty
// result, not a relative one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadsFolderForTest,
    testing::Values(DownloadsCase{L"/home/u/Documents", L"", L"", L"/home/u/Downloads"},
                    DownloadsCase{L"/home/u/Documents/", L"", L"", L"/home/u/Downloads"},
                    DownloadsCase{L"/home/u/Documents", L"NorvikAI/Norvik", L"", L"/home/u/Downloads/NorvikAI/Norvik"},
                    DownloadsCase{L"/home/u/Documents", L"NorvikAI", L"setup.exe", L"/home/u/Downloads/NorvikAI/setup.exe"},
                    DownloadsCase{L"/home/u/Documents", L"", L"setup.exe", L"/home/u/Downloads/setup.exe"},
                    DownloadsCase{L"/Documents", L"", L"", L"/Downloads"},
                    DownloadsCase{L"", L"NorvikAI", L"setup.exe", L""}));

// With the error_code overload a path that can't be examined gives false instead of throwing.
bool IsFolder(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::is_directory(FsPath(path), error);
}

// GoogleTest builds a new fixture for each test, so HOME is a fresh, empty folder before the body
// runs and is restored after TearDown.
class SetupFoldersHostTest : public testing::Test {
 protected:
  // The facts set by UseThirtyTwoBitWindows live outside the fixture, so they would carry over
  // into the next test without this reset.
  void TearDown() override { ResetHostWindowsFactsForTesting(); }

  static void UseThirtyTwoBitWindows() {
    HostWindowsFacts facts;
    facts.native_architecture = kArchitectureIntel;
    SetHostWindowsFactsForTesting(facts);
  }
  std::wstring InHome(std::initializer_list<std::wstring> parts) const {
    std::wstring path = home_.Path();
    for (const std::wstring& part : parts) path = PathJoin(path, part);
    return path;
  }

  // ProgramW6432 is cleared as well, since a value inherited from the environment could redirect
  // the native folder. The destructor puts the old state back, which also undoes a setenv made by
  // a test.
  ScratchHome home_{{"ProgramW6432"}};
};

// The last argument asks for creation; it makes the folders, while the file name is only joined
// on.
TEST_F(SetupFoldersHostTest, DownloadsFolderIsCreatedWithoutTheFile) {
  std::wstring path = DownloadsFolder(L"NorvikAI", L"setup.exe", true);
  EXPECT_EQ(path, InHome({L"Downloads", L"NorvikAI", L"setup.exe"}));
  EXPECT_TRUE(IsFolder(InHome({L"Downloads", L"NorvikAI"})));
  EXPECT_FALSE(std::filesystem::exists(FsPath(path)));
}

TEST_F(SetupFoldersHostTest, DownloadsFolderWithoutCreate) {
  EXPECT_EQ(DownloadsFolder(L"NorvikAI", L"", false), InHome({L"Downloads", L"NorvikAI"}));
  EXPECT_FALSE(IsFolder(InHome({L"Downloads"})));
}

// The second argument asks for creation, and the third chooses between the native folder and the
// (x86) one.
TEST_F(SetupFoldersHostTest, ProgramFilesFolderByBuildAndWindows) {
  EXPECT_EQ(ProgramFilesFolder(L"A", false, true), InHome({L"Program Files", L"A"}));
  EXPECT_EQ(ProgramFilesFolder(L"A", false, false), InHome({L"Program Files (x86)", L"A"}));
  UseThirtyTwoBitWindows();
  EXPECT_EQ(ProgramFilesFolder(L"A", false, true), InHome({L"Program Files", L"A"}))
      << "32-bit Windows has one Program Files folder";
  // An empty sub-folder gives the base folder itself.
  EXPECT_EQ(ProgramFilesFolder(L"", false, false), InHome({L"Program Files"}));
}

TEST_F(SetupFoldersHostTest, ProgramW6432NamesTheNativeFolder) {
  std::wstring native = home_.Folder().MakeFolder(L"Native Programs");
  setenv("ProgramW6432", WideToUtf8(native).c_str(), 1);
  EXPECT_EQ(ProgramFilesFolder(L"A", false, true), PathJoin(native, L"A"));
  EXPECT_EQ(ProgramFilesFolder(L"A", false, false), InHome({L"Program Files (x86)", L"A"}));
}

TEST_F(SetupFoldersHostTest, DefaultInstallPathIsTheProductFolderUnderProgramFiles) {
  EXPECT_EQ(GetDefaultInstallPath(false), InHome({L"Program Files", L"NorvikAI", L"Norvik Screen Recorder"}));
  EXPECT_EQ(GetDefaultInstallPath(true), InHome({L"Program Files", L"Norvik Screen Recorder"})) << "the store edition";
  EXPECT_FALSE(IsFolder(InHome({L"Program Files"}))) << "the default is not created";
}

TEST_F(SetupFoldersHostTest, ProgramFilesFolderCreateReportsFailure) {
  std::wstring made = ProgramFilesFolder(L"NorvikAI/Norvik Screen Recorder", true, true);
  EXPECT_EQ(made, InHome({L"Program Files", L"NorvikAI", L"Norvik Screen Recorder"}));
  EXPECT_TRUE(IsFolder(made));
  // A plain file named Blocked makes it impossible to create Blocked/Sub. The result is then
  // empty, so a caller can tell failure from a path.
  home_.Folder().MakeFile(JoinParts({L"Program Files", L"Blocked"}));
  EXPECT_EQ(ProgramFilesFolder(L"Blocked/Sub", true, true), L"") << "a file is in the way";
}

TEST_F(SetupFoldersHostTest, DefaultInstallPath) {
  // The 64-bit build on 64-bit Windows goes to the native folder.
  EXPECT_EQ(GetDefaultInstallPath(false), InHome({L"Program Files", L"NorvikAI", L"Norvik Screen Recorder"}));
  EXPECT_EQ(GetDefaultInstallPath(true), InHome({L"Program Files", L"Norvik Screen Recorder"}));
  EXPECT_FALSE(IsFolder(InHome({L"Program Files"}))) << "the default folder is not created";
}

TEST_F(SetupFoldersHostTest, NoHomeNoFolders) {
  // With no base to build on, both functions return an empty text even when asked to create.
  // ScratchHome saved the old HOME, so the unset doesn't outlast the test.
  unsetenv("HOME");
  EXPECT_EQ(DownloadsFolder(L"NorvikAI", L"setup.exe", true), L"");
  EXPECT_EQ(ProgramFilesFolder(L"A", true, true), L"");
}

}  // namespace
