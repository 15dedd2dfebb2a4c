#pragma once
// Where the maker's services live for one build: the web site, the statistics,
// user-profile and web API hosts, the mirrors and the CDN. Every build compiles
// two deployments into separate libraries (norvik_app_norvik, norvik_app_demo)
// and each program links exactly one, so CurrentDeployment() is fixed at link
// time. Other subsystems never read this record directly: the engine, the
// reports and the web API client get these values through the app layer.
//
// Threads: the record is built on first use (thread-safe) and never changes;
// any thread may read it.
#include <array>
#include <string>
#include <vector>

struct Deployment {
  // "norvik" or "demo".
  std::string name;

  // The maker's web domain as text (statistics record, failed page, the
  // Uninstall entry's publisher).
  std::string web_domain;
  // Scheme and host of the web site, no trailing "/": privacy, terms and home
  // pages.
  std::string site_base_url;
  // Scheme and host of the thank-you pages, no trailing "/". Their address
  // carries the user token: https wherever the pages are not on loopback.
  std::string thank_you_base_url;

  // The statistics endpoint by the region of the system language; full
  // addresses ending in "/api/common_json_post/".
  std::string stats_url_default;
  std::string stats_url_german;
  std::string stats_url_japanese;

  // The user-profile service: full addresses of "/api/user/info" on the
  // service host and on its test host.
  std::string user_profile_url;
  std::string user_profile_test_url;

  // Web API bases of the form scheme + "://" + host + "/api/", by region key,
  // and the one base every region uses on the test servers.
  std::string web_api_base_enu;
  std::string web_api_base_ger;
  std::string web_api_base_jpn;
  std::string web_api_base_test;
  // Certificate bundle file names looked for in the program's folder.
  std::array<std::string, 8> certificate_bundle_names;

  // A URL is a CDN URL when it contains one of these (besides the fixed
  // "//dl." rule of the engine): the CDN provider's domain, a second host
  // fragment of the provider, the maker's fixed download host. None is empty.
  std::array<std::string, 3> cdn_markers;
  // The host label given to the CDN's mirror record; it contains a marker, so
  // the CDN test recognises the record by its label too.
  std::string cdn_label;

  // Download folders of the ordinary mirrors and of the CDN, each ending in
  // "/download/" (a package URL is one of these + the package name).
  std::vector<std::string> mirror_base_urls;
  std::string cdn_base_url;

  // Test deployments only: the environment variable through which tests put
  // faults into the install flow (app/install/injected_faults.h). Empty in a
  // deployment that ships, which nothing from outside may steer.
  std::string fault_variable;
};

// The deployment this program was linked with.
const Deployment& CurrentDeployment();
