// The Vista test against the host stand-in for the running Windows.
#include <gtest/gtest.h>

#include "app/system/desktop_launch.h"
#include "common/system/host_windows_facts.h"

namespace {

TEST(DesktopLaunchHostTest, VistaOrLaterByMajorVersion) {
  HostWindowsFacts facts;
  EXPECT_TRUE(IsVistaOrLater());
  facts.major = 6;
  facts.minor = 0;
  SetHostWindowsFactsForTesting(facts);
  EXPECT_TRUE(IsVistaOrLater());
  facts.major = 5;
  facts.minor = 1;
  SetHostWindowsFactsForTesting(facts);
  EXPECT_FALSE(IsVistaOrLater());
  ResetHostWindowsFactsForTesting();
}

}  // namespace
