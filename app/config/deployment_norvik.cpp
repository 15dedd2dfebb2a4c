// The maker's deployment: every service and page on the maker's HTTPS hosts.
// The thank-you address carries the user token (client_t), so it is HTTPS
// like the rest.
#include "app/config/deployment.h"

namespace {

// Fills the record field by field. fault_variable is left alone, so it keeps the empty string that
// a deployment that ships must have.
Deployment MakeNorvikDeployment() {
  Deployment d;
  d.name = "norvik";
  d.web_domain = "www.norvik-ai.com";
  // No trailing slash: the product configuration appends paths that begin with one, so a slash
  // here would be doubled.
  d.site_base_url = "https://www.norvik-ai.com";
  d.thank_you_base_url = "https://www.norvik-ai.com";
  d.stats_url_default = "https://api.norvik-ai.com/api/common_json_post/";
  d.stats_url_german = "https://api-de.norvik-ai.com/api/common_json_post/";
  d.stats_url_japanese = "https://api-jp.norvik-ai.com/api/common_json_post/";
  d.user_profile_url = "https://profile.norvik-ai.com/api/user/info";
  d.user_profile_test_url = "https://profile-test.norvik-ai.com/api/user/info";
  d.web_api_base_enu = "https://api.norvik-ai.com/api/";
  d.web_api_base_ger = "https://api-de.norvik-ai.com/api/";
  d.web_api_base_jpn = "https://api-jp.norvik-ai.com/api/";
  d.web_api_base_test = "https://api-test.norvik-ai.com/api/";
  d.certificate_bundle_names = {"norvik_ca.crt",       "norvik_ca_bundle.crt", "norvik_recorder.crt",
                                "norvik_recorder.pem", "norvik_web.crt",       "norvik_web.pem",
                                "cacert.pem",          "ca-bundle.crt"};
  // Each slot needs text, since an empty marker would be found in every URL and make it a CDN URL.
  d.cdn_markers = {"norvik-cdn.com", ".nvkcdn.", "download.norvik-ai.com"};
  d.cdn_label = "norvik-cdn.com";
  d.mirror_base_urls = {"https://mirror1.norvik-ai.com/download/", "https://mirror2.norvik-ai.com/download/",
                        "https://mirror3.norvik-ai.com/download/"};
  // None of the three markers occurs in this address; it counts as a CDN URL through the engine's
  // "//dl." rule alone. A host label other than "dl" would need a marker that matches it.
  d.cdn_base_url = "https://dl.norvik-ai.com/download/";
  return d;
}

}  // namespace

const Deployment& CurrentDeployment() {
  static const Deployment deployment = MakeNorvikDeployment();
  return deployment;
}
