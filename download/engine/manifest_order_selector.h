#pragma once
// A mirror selector without probing: it keeps every manifest mirror that
// reports the package's size, in manifest order, and applies the list rules
// of the real check (at most five, the CDN appended when two or fewer
// qualify, the CDN alone with five ranges when none does). The engine uses
// it when no other selector is given; tests and tools use it where ping and
// capacity pages do not matter. The CDN test, the host of a URL and the
// fastest-mirror choice are every selector's (CdnRulesSelector).
//
// Threads: as IMirrorSelector; the object is immutable after construction.
#include <string>
#include <vector>

#include "download/mirrors/cdn_rules_selector.h"

class ManifestOrderSelector final : public CdnRulesSelector {
 public:
  // `cdn_markers`: texts whose presence in a URL marks the CDN (besides
  // "//dl."); `cdn_label`: the host text given to the CDN record.
  ManifestOrderSelector(std::vector<std::string> cdn_markers, std::string cdn_label);

  MirrorCheckResult CheckMirrors(const DownloadJob& job, const MirrorCheckContext& context) override;
};
