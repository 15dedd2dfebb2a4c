// Install locations and option bits of earlier installations, read from the
// real registry of the wine prefix (HKLM, both registry views).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/system/install_registry.h"
#include "common/log/ilog.h"
#include "scratch_registry_win.h"

namespace {

// Writes uninstall entries into the registry and checks what ReadInstallLocation and ReadCfgFlag
// make of them. The scratch entries supply the product name that the writing tests and the readers
// share, in the plain view or under Wow6432Node. Reading can itself create a key, so some tests
// look at the keys left behind as well as at the value returned. The flag tests build on the same
// fixture and also compare the line the reader logs.
const std::string kLocation = "C:\\Program Files\\NorvikAI\\Norvik Screen Recorder";

class InstallRegistryTest : public testing::Test {
 protected:
  const std::string& Name() const { return entries_.ProductName(); }

  ScratchUninstallEntries entries_;
};

TEST_F(InstallRegistryTest, LocationInThePlainView) {
  ScratchUninstallEntries::WriteText(RegistryView::kPlain, Name(), "InstallLocation", kLocation);
  EXPECT_EQ(ReadInstallLocation(Name()), kLocation);
}

TEST_F(InstallRegistryTest, LocationInTheWow6432NodeView) {
  ScratchUninstallEntries::WriteText(RegistryView::kWow6432Node, Name(), "InstallLocation", kLocation);
  EXPECT_EQ(ReadInstallLocation(Name()), kLocation);
}

TEST_F(InstallRegistryTest, NothingRegistered) {
  EXPECT_EQ(ReadInstallLocation(Name()), "");
  // The second look-up opens its key with create-if-missing.
  EXPECT_TRUE(ScratchUninstallEntries::KeyExists(RegistryView::kWow6432Node, Name()));
  // The first look-up must not create its key: an empty plain key would hide the other view from
  // the next read.
  EXPECT_FALSE(ScratchUninstallEntries::KeyExists(RegistryView::kPlain, Name()));
}

// Only a key that cannot be opened sends the reader to the other view.
TEST_F(InstallRegistryTest, PlainKeyWithoutLocationHidesTheOtherView) {
  ScratchUninstallEntries::WriteText(RegistryView::kPlain, Name(), "DisplayName", "x");
  ScratchUninstallEntries::WriteText(RegistryView::kWow6432Node, Name(), "InstallLocation", kLocation);
  EXPECT_EQ(ReadInstallLocation(Name()), "");
}

TEST_F(InstallRegistryTest, EmptyOrOverlongLocationIsNone) {
  ScratchUninstallEntries::WriteText(RegistryView::kPlain, Name(), "InstallLocation", "");
  EXPECT_EQ(ReadInstallLocation(Name()), "");
  // A text of 250 characters is dropped whole, not cut to fit, since a shortened path would name a
  // different folder.
  ScratchUninstallEntries::WriteText(RegistryView::kPlain, Name(), "InstallLocation", std::string(250, 'x'));
  EXPECT_EQ(ReadInstallLocation(Name()), "");
}

// Keeps just the log lines about the flag, so that other messages cannot upset the line counts.
class CfgFlagTest : public InstallRegistryTest {
 protected:
  void SetUp() override {
    // The hook captures this fixture, while the log outlives it; TearDown has to clear the hook or
    // a later message would write into a destroyed vector.
    ILog::Instance().SetHook([this](const char* message) {
      if (std::string(message).find("Read Setup Cfg Flag") != std::string::npos) lines_.push_back(message);
      return 1;
    });
  }
  void TearDown() override { ILog::Instance().SetHook(nullptr); }

  // The tests compare the whole line, so the spacing, the full stop and the final newline all have
  // to match what the reader logs.
  std::string ExpectedLine(int value) const {
    return "Read Setup Cfg Flag : " + std::to_string(value) + ", root(" + Name() + "), key(cfg_flag).\n";
  }

  std::vector<std::string> lines_;
};

TEST_F(CfgFlagTest, NoValueLeavesTheFlag) {
  int cfg_flag = kCfgFlagUnknown;
  // The flag is passed by reference and written only when a value is found, so the caller's -1
  // survives here and is also what gets logged.
  ReadCfgFlag(Name(), cfg_flag);
  EXPECT_EQ(cfg_flag, -1);
  // The key is opened with create-if-missing, so it exists afterwards.
  EXPECT_TRUE(ScratchUninstallEntries::KeyExists(RegistryView::kPlain, Name()));
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], ExpectedLine(-1));
}

TEST_F(CfgFlagTest, ReadsTheStoredBits) {
  ScratchUninstallEntries::WriteDword(RegistryView::kPlain, Name(), "cfg_flag", 2);
  int cfg_flag = kCfgFlagUnknown;
  ReadCfgFlag(Name(), cfg_flag);
  EXPECT_EQ(cfg_flag, 2);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], ExpectedLine(2));
}

TEST_F(CfgFlagTest, TextValueLeavesTheFlag) {
  // The value is stored as text, and the reader does not convert it: the flag stays -1 instead of
  // becoming 3.
  ScratchUninstallEntries::WriteText(RegistryView::kPlain, Name(), "cfg_flag", "3");
  int cfg_flag = kCfgFlagUnknown;
  ReadCfgFlag(Name(), cfg_flag);
  EXPECT_EQ(cfg_flag, -1);
}

}  // namespace
