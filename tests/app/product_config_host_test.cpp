// Answers that depend on the running Windows, with the host stand-in set to
// other systems.
#include <gtest/gtest.h>

#include "app/config/deployment.h"
#include "app/config/product_config_access.h"
#include "common/system/host_windows_facts.h"

namespace {

// Replaces the facts about the running Windows with chosen ones and checks the accessors that
// depend on them. A test calls SetFacts first and the accessor afterwards, since the accessor
// takes no arguments and finds the facts in shared state. TearDown resets that state after each
// test, so that invented facts do not reach the next one.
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

// Deriving from HostWindowsTest as well as the parameter interface gives every row the same reset
// of the facts.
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

// The product's mask admits every version, so only the Windows 7 floor refuses.
TEST_F(HostWindowsTest, EveryWindowsFromSevenOnIsSupported) {
  struct Case {
    uint32_t major, minor, build;
    bool supported;
  };
  // The rows lie on both sides of the floor: 6.0 is refused and 6.1 accepted. The major number has
  // to decide first, because 10.0 has a lower minor number than 6.1 and is still accepted.
  const Case cases[] = {{5, 1, 2600, false}, {6, 0, 6002, false}, {6, 1, 7601, true},  {6, 2, 9200, true},
                        {6, 3, 9600, true},  {10, 0, 19045, true}, {10, 0, 22631, true}};
  for (const Case& c : cases) {
    SetFacts(kArchitectureAmd64, 0x0409, c.major, c.minor, c.build);
    EXPECT_EQ(IsRunningWindowsSupported(), c.supported) << c.major << "." << c.minor << "." << c.build;
  }
}

}  // namespace
