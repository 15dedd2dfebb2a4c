// The download target of this user and product on real folders: HOME points
// at a scratch folder, so Documents is $HOME/Documents and the target folder
// $HOME/Downloads/NorvikAI/Norvik Screen Recorder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/install/download_target.h"
#include "scratch_folder.h"

namespace {

// Runs PrepareDownloadTarget against real folders by pointing HOME at a scratch folder for the
// length of each test. SetUp saves the old value and TearDown puts it back, as the environment is
// shared by the whole process.
class DownloadTargetHostTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    had_home_ = home != nullptr;
    // Copied, because setenv may invalidate the pointer from getenv. had_home_ tells an unset HOME
    // from an empty one.
    saved_home_ = had_home_ ? home : "";
    setenv("HOME", WideToUtf8(home_.Path()).c_str(), 1);
  }
  void TearDown() override {
    if (had_home_) {
      setenv("HOME", saved_home_.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

  // As a member it outlives TearDown, so HOME is restored before the folder goes.
  ScratchFolder home_;
  std::string saved_home_;
  bool had_home_ = false;
};

TEST_F(DownloadTargetHostTest, CreatesTheProductFolderUnderDownloads) {
  DownloadTarget target = PrepareDownloadTarget("1.0.0.2");
  ASSERT_TRUE(target.Usable()) << target.problem;
  EXPECT_EQ(target.path, JoinParts({home_.Path(), L"Downloads", L"NorvikAI", L"Norvik Screen Recorder",
                                    L"Norvik Screen Recorder(1.0.0.2).exe"}));
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(target.folder)));
  EXPECT_FALSE(std::filesystem::exists(FsPath(target.path))) << "only the folder is made";
}

// A plain file named NorvikAI blocks the product folder that belongs beneath it.
TEST_F(DownloadTargetHostTest, AFileInTheWayOfTheFolderIsReported) {
  home_.MakeFile(JoinParts({L"Downloads", L"NorvikAI"}));
  DownloadTarget target = PrepareDownloadTarget("");
  EXPECT_FALSE(target.Usable());
  EXPECT_EQ(target.problem, "the download folder cannot be created");
}

}  // namespace
