// The maker's deployment: every service and page on its HTTPS hosts (the
// thank-you address carries the user token), one statistics host per
// language region.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/config/deployment.h"
#include "app/config/product_config_access.h"

namespace {

bool IsHttps(const std::string& url) { return url.rfind("https://", 0) == 0; }

TEST(NorvikDeploymentTest, IsLinked) { EXPECT_EQ(CurrentDeployment().name, "norvik"); }

TEST(NorvikDeploymentTest, EveryServiceAndPageIsHttps) {
  const Deployment& d = CurrentDeployment();
  // The list holds pointers to the fields, so a failure prints the address itself. A newly added
  // address field is not covered until it is listed here.
  for (const std::string* url :
       {&d.site_base_url, &d.thank_you_base_url, &d.stats_url_default, &d.stats_url_german, &d.stats_url_japanese,
        &d.user_profile_url, &d.user_profile_test_url, &d.web_api_base_enu, &d.web_api_base_ger,
        &d.web_api_base_jpn, &d.web_api_base_test, &d.cdn_base_url}) {
    EXPECT_TRUE(IsHttps(*url)) << *url;
  }
  for (const std::string& mirror : d.mirror_base_urls) EXPECT_TRUE(IsHttps(mirror)) << mirror;
  EXPECT_TRUE(IsHttps(GetPrivacyUrl()));
  EXPECT_TRUE(IsHttps(GetTermsUrl()));
  EXPECT_EQ(GetHomeUrl(), "https://www.norvik-ai.com/?s=norvik_screen_recorder&v=");
  for (const std::string& thank_you :
       {GetThankYouUrl(), GetThankYouUrlX64(), GetThankYouUrlCompanion(), GetThankYouUrlCompanionX64(),
        GetThankYouUrlAlt(), GetThankYouUrlAltX64(), GetThankYouUrlAuto(), GetThankYouUrlAutoX64(),
        GetThankYouUrlCompanionAlt(), GetThankYouUrlCompanionAltX64()}) {
    // The slash after the host is part of the prefix, so a longer host name that merely begins
    // with this one fails too.
    EXPECT_EQ(thank_you.rfind("https://www.norvik-ai.com/", 0), 0u) << thank_you;
  }
}

// No environment steers the shipped program's install flow.
TEST(NorvikDeploymentTest, TakesNoInjectedFaults) { EXPECT_TRUE(CurrentDeployment().fault_variable.empty()); }

// The regions differ in the host alone; the path is the same for all three.
TEST(NorvikDeploymentTest, ThreeStatisticsRegions) {
  const Deployment& d = CurrentDeployment();
  EXPECT_EQ(d.stats_url_default, "https://api.norvik-ai.com/api/common_json_post/");
  EXPECT_EQ(d.stats_url_german, "https://api-de.norvik-ai.com/api/common_json_post/");
  EXPECT_EQ(d.stats_url_japanese, "https://api-jp.norvik-ai.com/api/common_json_post/");
}

TEST(NorvikDeploymentTest, FourDistinctWebApiHosts) {
  const Deployment& d = CurrentDeployment();
  // A set drops duplicates, so a size of 4 means that no two base addresses are equal, the test
  // one included.
  std::set<std::string> bases{d.web_api_base_enu, d.web_api_base_ger, d.web_api_base_jpn, d.web_api_base_test};
  EXPECT_EQ(bases.size(), 4u);
}

// These getters return a bare host name, with neither scheme nor trailing slash.
TEST(NorvikDeploymentTest, WebDomain) {
  EXPECT_EQ(GetWebDomain(), "www.norvik-ai.com");
  EXPECT_EQ(GetDisplayDomain(), "www.norvik-ai.com");
  EXPECT_EQ(GetHelpDomain(), "www.norvik-ai.com");
}

}  // namespace
