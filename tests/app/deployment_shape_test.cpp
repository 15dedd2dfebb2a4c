// What the engine, the reports and the web API client rely on in every
// deployment. Compiled into the test program of each deployment.
#include <gtest/gtest.h>

#include <string>

#include "app/config/deployment.h"

namespace {

// Checks the form of the addresses and not their values, so the same tests hold for a plain http
// deployment and an HTTPS one. The helpers compare the start or end of a text, and each test walks
// a group of fields in CurrentDeployment(). The endings matter because other code adds a file name
// or query to these texts, and the CDN tests keep CDN and mirror addresses distinguishable.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size is compared first: for a text shorter than the suffix the unsigned subtraction would
  // wrap, and compare() would throw for a position past the end.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsWebAddress(const std::string& text) { return StartsWith(text, "https://") || StartsWith(text, "http://"); }

TEST(DeploymentShapeTest, StatisticsEndpoints) {
  const Deployment& d = CurrentDeployment();
  for (const std::string* url : {&d.stats_url_default, &d.stats_url_german, &d.stats_url_japanese}) {
    EXPECT_TRUE(IsWebAddress(*url)) << *url;
    EXPECT_TRUE(EndsWith(*url, "/api/common_json_post/")) << *url;
  }
}

TEST(DeploymentShapeTest, UserProfileAndWebApi) {
  const Deployment& d = CurrentDeployment();
  for (const std::string* url : {&d.user_profile_url, &d.user_profile_test_url}) {
    EXPECT_TRUE(IsWebAddress(*url)) << *url;
    EXPECT_TRUE(EndsWith(*url, "/api/user/info")) << *url;
  }
  for (const std::string* base : {&d.web_api_base_enu, &d.web_api_base_ger, &d.web_api_base_jpn, &d.web_api_base_test}) {
    EXPECT_TRUE(IsWebAddress(*base)) << *base;
    EXPECT_TRUE(EndsWith(*base, "/api/")) << *base;
  }
  // An empty list passes; a name that is listed must not be empty.
  for (const std::string& name : d.certificate_bundle_names) EXPECT_FALSE(name.empty());
}

TEST(DeploymentShapeTest, SiteAddressesHaveNoTrailingSlash) {
  const Deployment& d = CurrentDeployment();
  EXPECT_FALSE(d.web_domain.empty());
  for (const std::string* url : {&d.site_base_url, &d.thank_you_base_url}) {
    EXPECT_TRUE(IsWebAddress(*url)) << *url;
    EXPECT_FALSE(EndsWith(*url, "/")) << *url;
  }
}

// An empty marker would make every URL a CDN URL.
TEST(DeploymentShapeTest, CdnIsRecognisedByItsMarkersAndLabel) {
  const Deployment& d = CurrentDeployment();
  // Each flag needs just one matching marker, and the two may be met by different markers. With no
  // markers at all, label_has_marker stays false and the test fails.
  bool label_has_marker = false;
  bool cdn_url_has_marker = false;
  for (const std::string& marker : d.cdn_markers) {
    ASSERT_FALSE(marker.empty());
    label_has_marker = label_has_marker || d.cdn_label.find(marker) != std::string::npos;
    cdn_url_has_marker = cdn_url_has_marker || d.cdn_base_url.find(marker) != std::string::npos;
  }
  EXPECT_TRUE(label_has_marker) << d.cdn_label;
  // A "//dl." host counts as a sign of the CDN besides the markers.
  EXPECT_TRUE(cdn_url_has_marker || d.cdn_base_url.find("//dl.") != std::string::npos) << d.cdn_base_url;
  EXPECT_TRUE(EndsWith(d.cdn_base_url, "/download/"));
}

// Mirrors must carry neither of the two signs accepted for the CDN above, a marker or "//dl.". The
// list must not be empty, or the loop would pass without checking anything.
TEST(DeploymentShapeTest, MirrorsAreNotCdnUrls) {
  const Deployment& d = CurrentDeployment();
  ASSERT_FALSE(d.mirror_base_urls.empty());
  for (const std::string& mirror : d.mirror_base_urls) {
    EXPECT_TRUE(IsWebAddress(mirror)) << mirror;
    EXPECT_TRUE(EndsWith(mirror, "/download/")) << mirror;
    EXPECT_EQ(mirror.find("//dl."), std::string::npos) << mirror;
    for (const std::string& marker : d.cdn_markers) EXPECT_EQ(mirror.find(marker), std::string::npos) << mirror;
  }
}

}  // namespace
