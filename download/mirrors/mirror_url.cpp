/*
 * Reads mirror URLs by plain substring search, without parsing them.
 */
#include "download/mirrors/mirror_url.h"

namespace {

// Searching for an empty string succeeds at position 0, so without the empty test a blank label or
// marker would turn every URL into a CDN URL.
bool Contains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

bool IsCdnUrl(const std::string& url, const CdnIdentity& cdn) {
  if (Contains(url, kFixedCdnMarker) || Contains(url, cdn.label)) return true;
  for (const std::string& marker : cdn.markers) {
    if (Contains(url, marker)) return true;
  }
  return false;
}

std::string UrlHost(const std::string& url) {
  static const std::string kHttps = "https://";
  static const std::string kHttp = "http://";
  static const std::string kDownloadFolder = "/download/";
  const std::string& scheme = url.find(kHttps) != std::string::npos ? kHttps : kHttp;
  const size_t scheme_at = url.find(scheme);
  const size_t folder_at = url.find(kDownloadFolder);
  if (scheme_at == std::string::npos || folder_at == std::string::npos) return std::string();
  const size_t host_at = scheme_at + scheme.size();
  // "/download/" before the end of the scheme marker (or overlapping it) leaves
  // no host between them.
  if (folder_at < host_at) return std::string();
  return url.substr(host_at, folder_at - host_at);
}
