// The new-or-update decision from real folders on the host, where nothing is
// ever registered (the registry cases are in earlier_install_win_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/system/earlier_install.h"
#include "common/log/ilog.h"
#include "common/text/text_convert.h"
#include "scratch_folder.h"

namespace {

// Runs the new-or-update decision against a scratch tree and checks both its answer and the log
// lines that show which step decided. The fixture only builds the paths; a test creates the files
// or folders it needs under root_ and then calls IsNew, because the decision looks at what is on
// disk at that moment. The hook fills lines_ from SetUp until TearDown.
class IsNewInstallTest : public testing::Test {
 protected:
  void SetUp() override {
    ILog::Instance().SetHook([this](const char* message) {
      lines_.push_back(message);
      return 1;
    });
  }
  // The hook captured this, so it must go before the fixture is destroyed, or a later log line
  // would write into a dead lines_.
  void TearDown() override { ILog::Instance().SetHook(nullptr); }

  bool IsNew() { return IsNewInstallFor(install_folder_, key_name_, appdata_folder_); }

  // Declared before the two paths, because members are initialised in declaration order and both
  // paths call root_.Path().
  ScratchFolder root_;
  const std::wstring install_folder_ = PathJoin(root_.Path(), L"Norvik Screen Recorder");
  const std::wstring appdata_folder_ = JoinParts({root_.Path(), L"AppData", L"NorvikAI", L"Norvik Screen Recorder"});
  const std::string key_name_ = WideToAnsi(UniqueTestName(L"NorvikEarlierInstallTest"));
  std::vector<std::string> lines_;
};

TEST_F(IsNewInstallTest, NothingFoundIsNew) {
  EXPECT_TRUE(IsNew());
  EXPECT_EQ(lines_, (std::vector<std::string>{"Begin IsNewInstall : bHasOldVersion (0)\n",
                                              "Don't find install path for old version.\n"}));
}

TEST_F(IsNewInstallTest, UninstallerInTheFolderIsAnUpdate) {
  root_.MakeFile(JoinParts({L"Norvik Screen Recorder", L"uninstall.exe"}));
  EXPECT_FALSE(IsNew());
  // The registry is not asked once the uninstaller is found.
  EXPECT_EQ(lines_, (std::vector<std::string>{"Begin IsNewInstall : bHasOldVersion (1)\n",
                                              "IsNewInstall : bHasOldVersion(1).\n"}));
}

// Differs from the uninstaller case only in the missing uninstall.exe: the folder alone does not
// count.
TEST_F(IsNewInstallTest, EmptyInstallFolderIsNew) {
  root_.MakeFolder(L"Norvik Screen Recorder");
  EXPECT_TRUE(IsNew());
}

TEST_F(IsNewInstallTest, OnlyTheAppDataProductFolderIsAnUpdate) {
  root_.MakeFolder(JoinParts({L"AppData", L"NorvikAI", L"Norvik Screen Recorder"}));
  EXPECT_FALSE(IsNew());
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.back(), "IsNewInstall : appdata folder\n");
}

TEST_F(IsNewInstallTest, CompanyFolderAloneIsNew) {
  root_.MakeFolder(JoinParts({L"AppData", L"NorvikAI"}));
  EXPECT_TRUE(IsNew());
}

}  // namespace
