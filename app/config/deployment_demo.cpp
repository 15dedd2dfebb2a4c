// The loopback deployment of the tests and the demonstration run. Every
// service has a fixed address of its own on port 80, so pings, size queries
// and "/flag.php" behave as they do on the internet.
#include "app/config/deployment.h"

namespace {

std::string Http(const char* host, const char* path) { return std::string("http://") + host + path; }

Deployment MakeDemoDeployment() {
  constexpr const char* kStatsHost = "127.0.0.20";
  constexpr const char* kProfileHost = "127.0.0.21";
  constexpr const char* kSiteHost = "127.0.0.25";
  constexpr const char* kCdnHost = "127.0.0.11";

  Deployment d;
  d.name = "demo";
  d.web_domain = kSiteHost;
  d.site_base_url = Http(kSiteHost, "");
  d.thank_you_base_url = Http(kSiteHost, "");
  // One statistics server answers for every language region.
  d.stats_url_default = Http(kStatsHost, "/api/common_json_post/");
  d.stats_url_german = d.stats_url_default;
  d.stats_url_japanese = d.stats_url_default;
  d.user_profile_url = Http(kProfileHost, "/api/user/info");
  d.user_profile_test_url = d.user_profile_url;
  d.web_api_base_enu = Http("127.0.0.22", "/api/");
  d.web_api_base_ger = Http("127.0.0.23", "/api/");
  d.web_api_base_jpn = Http("127.0.0.24", "/api/");
  d.web_api_base_test = d.web_api_base_enu;
  d.certificate_bundle_names = {"demo_ca.crt",   "demo_ca.pem",   "demo_bundle.crt", "demo_bundle.pem",
                                "demo_web.crt",  "demo_web.pem",  "cacert.pem",      "ca-bundle.crt"};
  // The CDN has no host name of its own here; its address text is the marker.
  const std::string cdn_marker = std::string("//") + kCdnHost + "/";
  d.cdn_markers = {cdn_marker, cdn_marker, cdn_marker};
  d.cdn_label = cdn_marker;
  for (int n = 2; n <= 10; ++n) d.mirror_base_urls.push_back("http://127.0.0." + std::to_string(n) + "/download/");
  d.cdn_base_url = Http(kCdnHost, "/download/");
  d.fault_variable = "NORVIK_DEMO_FAULTS";
  return d;
}

}  // namespace

const Deployment& CurrentDeployment() {
  static const Deployment deployment = MakeDemoDeployment();
  return deployment;
}
