#pragma once
// What the engine reads from a mirror URL's text: whether it points at the CDN,
// and its host.
//
// The CDN is recognised by text markers that belong to the deployment (the
// CDN provider's domain, a second host fragment of the provider, the maker's
// fixed download host), plus one fixed rule: a host whose first label is "dl"
// ("//dl."). The download engine never reads the deployment itself; whoever
// creates the engine passes the markers in.
//
// Pure functions over immutable values: any thread may call them.
#include <string>
#include <vector>

// How this deployment's CDN is recognised and labelled.
struct CdnIdentity {
  // Substrings that make a URL a CDN URL; empty entries are ignored.
  std::vector<std::string> markers;
  // The host text given to the CDN's mirror record instead of its real host,
  // so the statistics can tell the CDN record apart. It should contain one of
  // the markers; the CDN test recognises it either way.
  std::string label;
};

// The marker every deployment shares: a host name whose first label is "dl".
constexpr char kFixedCdnMarker[] = "//dl.";

// True when `url` contains one of the markers, "//dl." or the label.
bool IsCdnUrl(const std::string& url, const CdnIdentity& cdn);

// The host of a mirror URL: the text between the end of the first scheme
// marker ("https://" when the URL contains it, else "http://") and the first
// "/download/". Empty when either is missing or "/download/" comes first.
std::string UrlHost(const std::string& url);
