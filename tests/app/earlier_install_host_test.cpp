// The new-or-update decision of the configured product with the host
// stand-ins: HOME is a scratch folder, so the application-data product folder
// is $HOME/AppData/Roaming/NorvikAI/Norvik Screen Recorder.
#include <gtest/gtest.h>

#include "app/system/earlier_install.h"
#include "scratch_home.h"

namespace {

TEST(EarlierInstallHostTest, ProductDataFolderOfTheConfiguredProduct) {
  ScratchHome home;
  ScratchFolder install;
  EXPECT_TRUE(IsNewInstall(install.Path()));
  EXPECT_EQ(FindOldInstallLocation(), "");
  home.Folder().MakeFolder(JoinParts({L"AppData", L"Roaming", L"NorvikAI", L"Norvik Screen Recorder"}));
  EXPECT_FALSE(IsNewInstall(install.Path()));
}

}  // namespace
