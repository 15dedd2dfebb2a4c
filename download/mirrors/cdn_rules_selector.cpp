/*
 * Forwards each query to a free function of the mirror code, adding the stored CDN identity where
 * needed.
 */
#include "download/mirrors/cdn_rules_selector.h"

#include "download/mirrors/mirror_choice.h"

// The leading :: reaches the free function this member's name hides.
bool CdnRulesSelector::IsCdnUrl(const std::string& url) const { return ::IsCdnUrl(url, cdn_); }

std::string CdnRulesSelector::HostOfUrl(const std::string& url) const { return UrlHost(url); }

std::string CdnRulesSelector::BestUrl(const std::vector<DownloadItemInfo>& items, const std::string& avoid) const {
  return BestUrlOf(items, avoid, cdn_);
}
