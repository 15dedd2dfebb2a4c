// Answers that depend on the running Windows, with the host stand-in set to
// other systems.
#include <gtest/gtest.h>

#include "app/config/deployment.h"
#include "app/config/product_config_access.h"
#include "common/system/host_windows_facts.h"

namespace {

class HostWindowsTest : public testing::Test {
 protected:
  void TearDown() override { ResetHostWindowsFactsForTesting(); }

  static void SetFacts(uint16_t architecture, uint16_t lang_id, uint32_t major = 10, uint32_t minor = 0,
                       uint32_t build = 19045) {
    HostWindowsFacts facts;
    facts.native_architecture = architecture;
    facts.system_lang_id = lang_id;
    facts.major = major;
    facts.minor = minor;
    facts.build = build;
    SetHostWindowsFactsForTesting(facts);
  }
};

TEST_F(HostWindowsTest, X64BuildAlsoOn32BitWindows) {
  SetFacts(kArchitectureIntel, 0x0409);
  EXPECT_TRUE(IsX64Build());
  SetFacts(kArchitectureAmd64, 0x0409);
  EXPECT_TRUE(IsX64Build());
}

struct StatsCase {
  uint16_t lang_id;
  const char* expected;
};

class StatsUrlBySystemLanguageTest : public HostWindowsTest, public testing::WithParamInterface<StatsCase> {};

TEST_P(StatsUrlBySystemLanguageTest, RegionalHost) {
  SetFacts(kArchitectureAmd64, GetParam().lang_id);
  EXPECT_EQ(GetStatsUrl(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, StatsUrlBySystemLanguageTest,
                         testing::Values(StatsCase{0x0411, "https://api-jp.norvik-ai.com/api/common_json_post/"},
                                         StatsCase{0x0407, "https://api-de.norvik-ai.com/api/common_json_post/"},
                                         StatsCase{0x0807, "https://api-de.norvik-ai.com/api/common_json_post/"},
                                         StatsCase{0x0409, "https://api.norvik-ai.com/api/common_json_post/"}));

TEST_F(HostWindowsTest, EveryWindowsIsSupported) {
  for (uint32_t major : {5u, 6u, 10u}) {
    for (uint32_t minor : {0u, 1u, 2u, 3u, 4u}) {
      SetFacts(kArchitectureAmd64, 0x0409, major, minor, 9600);
      EXPECT_TRUE(IsRunningWindowsSupported()) << major << "." << minor;
    }
  }
  SetFacts(kArchitectureAmd64, 0x0409, 10, 0, 22631);
  EXPECT_TRUE(IsRunningWindowsSupported());
}

}  // namespace
