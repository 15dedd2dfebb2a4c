// The loopback deployment of the tests and the demonstration run: fixed
// addresses, all plain http on port 80.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/deployment.h"
#include "app/config/product_config_access.h"

namespace {

TEST(DemoDeploymentTest, IsLinked) { EXPECT_EQ(CurrentDeployment().name, "demo"); }

// The end-to-end suite puts its faults into the install flow through this.
TEST(DemoDeploymentTest, NamesTheFaultVariable) { EXPECT_EQ(CurrentDeployment().fault_variable, "NORVIK_DEMO_FAULTS"); }

TEST(DemoDeploymentTest, ServiceAddresses) {
  const Deployment& d = CurrentDeployment();
  EXPECT_EQ(d.stats_url_default, "http://127.0.0.20/api/common_json_post/");
  // The three language regions share one statistics endpoint here, so GetStatsUrl() gives the same
  // address whichever region it picks.
  EXPECT_EQ(d.stats_url_german, d.stats_url_default);
  EXPECT_EQ(d.stats_url_japanese, d.stats_url_default);
  EXPECT_EQ(GetStatsUrl(), "http://127.0.0.20/api/common_json_post/");
  EXPECT_EQ(d.user_profile_url, "http://127.0.0.21/api/user/info");
  EXPECT_EQ(d.web_api_base_enu, "http://127.0.0.22/api/");
  EXPECT_EQ(d.web_api_base_ger, "http://127.0.0.23/api/");
  EXPECT_EQ(d.web_api_base_jpn, "http://127.0.0.24/api/");
  EXPECT_EQ(d.site_base_url, "http://127.0.0.25");
}

// The expected texts end in an open "v=" parameter with no value after it. The web domain is the
// bare host, without scheme or slash.
TEST(DemoDeploymentTest, ProductPagesOnTheLoopbackSite) {
  EXPECT_EQ(GetHomeUrl(), "http://127.0.0.25/?s=norvik_screen_recorder&v=");
  EXPECT_EQ(GetPrivacyUrl(),
            "http://127.0.0.25/privacy.htm?s=norvik_screen_recorder&ad=norvik_screen_recorder_client&v=");
  EXPECT_EQ(GetThankYouUrlAltX64(),
            "http://127.0.0.25/thankyou.htm?s=norvik_screen_recorder&platform=x64"
            "&ad=norvik_screen_recorder_client_thankyou&v=");
  EXPECT_EQ(GetWebDomain(), "127.0.0.25");
}

TEST(DemoDeploymentTest, MirrorsAndCdn) {
  const Deployment& d = CurrentDeployment();
  std::vector<std::string> expected;
  // Gives nine mirrors, and comparing the vectors checks their order as well as their number.
  for (int n = 2; n <= 10; ++n) expected.push_back("http://127.0.0." + std::to_string(n) + "/download/");
  EXPECT_EQ(d.mirror_base_urls, expected);
  EXPECT_EQ(d.cdn_base_url, "http://127.0.0.11/download/");
  for (const std::string& marker : d.cdn_markers) EXPECT_EQ(marker, "//127.0.0.11/");
  // "//127.0.0.11/" must not match a mirror such as 127.0.0.110 or 127.0.0.1.
  EXPECT_EQ(std::string("http://127.0.0.110/download/x").find(d.cdn_markers[0]), std::string::npos);
}

}  // namespace
