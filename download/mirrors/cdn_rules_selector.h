#pragma once
// What every mirror selector answers the same way during transfers, from the
// deployment's CDN identity alone: whether a URL names the CDN, the host of a
// mirror URL, and the fastest mirror other than a given one. Selectors derive
// from it and add their own mirror check.
//
// Threads: as IMirrorSelector; the CDN identity is immutable, so these
// operations may run on any thread at once.
#include <string>
#include <vector>

#include "download/engine/mirror_selection.h"
#include "download/mirrors/mirror_url.h"

class CdnRulesSelector : public IMirrorSelector {
 public:
  explicit CdnRulesSelector(CdnIdentity cdn) : cdn_(std::move(cdn)) {}

  bool IsCdnUrl(const std::string& url) const final;
  std::string HostOfUrl(const std::string& url) const final;
  std::string BestUrl(const std::vector<DownloadItemInfo>& items, const std::string& avoid) const final;

 protected:
  const CdnIdentity& Cdn() const { return cdn_; }

 private:
  const CdnIdentity cdn_;
};
