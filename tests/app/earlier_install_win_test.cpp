// Earlier installations from the real registry and folders of the wine
// prefix. Each test registers under an Uninstall key of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/system/earlier_install.h"
#include "common/log/ilog.h"
#include "scratch_registry_win.h"

namespace {

// Checks the new-or-update decision against a real registry, where an entry for an earlier setup
// can take part. Register writes an InstallLocation under the test's own key, root_ supplies the
// folders it may point to, and the tests then call the lookup alone or the whole decision through
// IsNew. An uninstaller in the install folder, a registered folder that exists, or the
// application-data product folder is enough for an update.
class EarlierInstallWinTest : public testing::Test {
 protected:
  void SetUp() override {
    ILog::Instance().SetHook([this](const char* message) {
      lines_.push_back(message);
      return 1;
    });
  }
  void TearDown() override { ILog::Instance().SetHook(nullptr); }

  const std::string& KeyName() const { return entries_.ProductName(); }
  bool IsNew() { return IsNewInstallFor(install_folder_, KeyName(), appdata_folder_); }
  // Has to run before the lookup or IsNew, which read the entry when they are called.
  void Register(RegistryView view, const std::wstring& location) {
    ScratchUninstallEntries::WriteText(view, KeyName(), "InstallLocation", WideToAnsi(location));
  }
  // Compares whole lines, trailing newline included, wherever they stand, for a test that does not
  // fix the full log.
  bool Logged(const std::string& line) const {
    for (const std::string& logged : lines_) {
      if (logged == line) return true;
    }
    return false;
  }

  ScratchUninstallEntries entries_;
  ScratchFolder root_;
  const std::wstring install_folder_ = PathJoin(root_.Path(), L"Norvik Screen Recorder");
  const std::wstring appdata_folder_ = JoinParts({root_.Path(), L"AppData", L"NorvikAI", L"Norvik Screen Recorder"});
  std::vector<std::string> lines_;
};

TEST_F(EarlierInstallWinTest, FindsTheRegisteredLocation) {
  std::wstring location = root_.MakeFolder(L"Old Location");
  Register(RegistryView::kPlain, location);
  EXPECT_EQ(FindOldInstallLocationFor(KeyName()), WideToAnsi(location));
  EXPECT_EQ(lines_, std::vector<std::string>{"Find install path: (" + WideToAnsi(location) + ")\n"});
}

TEST_F(EarlierInstallWinTest, FindsTheLocationOfTheThirtyTwoBitView) {
  // The test makes no such folder; what counts is that the registered text comes back unchanged
  // from this view.
  Register(RegistryView::kWow6432Node, L"C:\\Program Files (x86)\\NorvikAI\\Norvik Screen Recorder");
  EXPECT_EQ(FindOldInstallLocationFor(KeyName()), "C:\\Program Files (x86)\\NorvikAI\\Norvik Screen Recorder");
}

TEST_F(EarlierInstallWinTest, NothingRegistered) {
  EXPECT_EQ(FindOldInstallLocationFor(KeyName()), "");
  EXPECT_EQ(lines_, std::vector<std::string>{"Don't find install path for old version.\n"});
}

TEST_F(EarlierInstallWinTest, UninstallerWithoutRegistryEntryIsAnUpdate) {
  root_.MakeFile(JoinParts({L"Norvik Screen Recorder", L"uninstall.exe"}));
  EXPECT_FALSE(IsNew());
  EXPECT_EQ(lines_, (std::vector<std::string>{"Begin IsNewInstall : bHasOldVersion (1)\n",
                                              "IsNewInstall : bHasOldVersion(1).\n"}));
}

TEST_F(EarlierInstallWinTest, ExistingRegisteredLocationIsAnUpdate) {
  Register(RegistryView::kPlain, root_.MakeFolder(L"Old Location"));
  EXPECT_FALSE(IsNew());
  // The logged flag covers only the uninstaller in the install folder, so it is 0 although the
  // answer is an update: the registered folder decided.
  EXPECT_TRUE(Logged("IsNewInstall : bHasOldVersion(0).\n"));
}

TEST_F(EarlierInstallWinTest, RegisteredLocationThatIsGoneIsNew) {
  // The path is joined but never created, so the entry alone must not count as an earlier
  // installation.
  Register(RegistryView::kPlain, PathJoin(root_.Path(), L"Removed By Hand"));
  EXPECT_TRUE(IsNew());
}

TEST_F(EarlierInstallWinTest, OnlyTheAppDataProductFolderIsAnUpdate) {
  root_.MakeFolder(JoinParts({L"AppData", L"NorvikAI", L"Norvik Screen Recorder"}));
  EXPECT_FALSE(IsNew());
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.back(), "IsNewInstall : appdata folder\n");
}

TEST_F(EarlierInstallWinTest, NothingAtAllIsNew) { EXPECT_TRUE(IsNew()); }

}  // namespace
