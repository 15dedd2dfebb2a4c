// The host stand-in for the running Windows.
#include <gtest/gtest.h>

#include "common/system/host_windows_facts.h"
#include "common/system/windows_facts.h"

namespace {

// The described facts are shared by the whole process, so each test puts the defaults back for
// whichever test runs next.
class HostWindowsFactsTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetHostWindowsFactsForTesting(); }
};

TEST_F(HostWindowsFactsTest, DefaultsDescribeSixtyFourBitWindows10) {
  ResetHostWindowsFactsForTesting();
  EXPECT_TRUE(Is64BitWindows());
  EXPECT_EQ(NativeProcessorArchitecture(), kArchitectureAmd64);
  // The minor number starts at 1, so reading 0 afterwards proves that it was really written.
  uint32_t major = 0, minor = 1, build = 0;
  GetWindowsVersionNumbers(&major, &minor, &build);
  EXPECT_EQ(major, 10u);
  EXPECT_EQ(minor, 0u);
  EXPECT_EQ(build, 19045u);
  EXPECT_EQ(GetWindowsVersionName(), "win10");
  EXPECT_TRUE(IsWindows7OrLater());
  EXPECT_EQ(GetOsVersionCode(), 22);
  EXPECT_EQ(SystemDefaultLangId(), 0x0409);
}

TEST_F(HostWindowsFactsTest, TestsCanDescribeAnotherWindows) {
  HostWindowsFacts facts;
  facts.native_architecture = kArchitectureArm64;
  facts.major = 6;
  facts.minor = 1;
  facts.build = 7601;
  facts.system_lang_id = 0x0411;
  facts.os_version.reported_major = 6;
  facts.os_version.reported_minor = 1;
  facts.os_version.real_version_known = false;
  SetHostWindowsFactsForTesting(facts);

  // ARM64 answers false here, so false does not mean a 32-bit processor.
  EXPECT_FALSE(Is64BitWindows());
  EXPECT_EQ(GetWindowsVersionName(), "win7");
  EXPECT_TRUE(IsWindows7OrLater());
  EXPECT_EQ(GetOsVersionCode(), 16);
  // The primary language is the low 10 bits of the identifier: 0x0411 & 0x3FF = 0x11 = 17.
  EXPECT_EQ(PrimaryLanguageOf(SystemDefaultLangId()), 17);

  facts.major = 6;
  facts.minor = 0;
  // The version code follows the os_version fields and the name follows major and minor, so both
  // sets are changed together.
  facts.os_version.reported_minor = 0;
  SetHostWindowsFactsForTesting(facts);
  EXPECT_FALSE(IsWindows7OrLater());
  EXPECT_EQ(GetOsVersionCode(), 13);
}

TEST_F(HostWindowsFactsTest, BuildIsReducedToLow16Bits) {
  HostWindowsFacts facts;
  // Only 0x5A29 = 23081 may remain. That is above 22000, the first Windows 11 build, hence "win11"
  // below.
  facts.build = 0xF0005A29;  // 23081 with flag bits
  SetHostWindowsFactsForTesting(facts);
  uint32_t build = 0;
  // Null is accepted for the numbers a caller does not want.
  GetWindowsVersionNumbers(nullptr, nullptr, &build);
  EXPECT_EQ(build, 23081u);
  EXPECT_EQ(GetWindowsVersionName(), "win11");
}

TEST_F(HostWindowsFactsTest, UnrecognisedVersionGivesCodeZero) {
  HostWindowsFacts facts;
  // Only the reported pair changes here; the other facts keep their defaults, which by themselves
  // give code 22.
  facts.os_version.reported_major = 10;
  facts.os_version.reported_minor = 0;
  SetHostWindowsFactsForTesting(facts);
  EXPECT_EQ(GetOsVersionCode(), 0);
}

}  // namespace
