#pragma once
// The engine's mirror selector that really probes: ping, size query and
// status page for every manifest mirror (mirror_check.h), ranked by ping time
// with the CDN rules, and the fastest-other-mirror choice during transfers
// (mirror_choice.h). This is the selector the setup program gives its engine;
// ManifestOrderSelector is the engine's probe-less default.
//
// Threads: as IMirrorSelector. CheckMirrors blocks on the manifest thread
// and returns soon after the context's cancelled flag is set; the other
// operations are const, read only the immutable CDN identity, and may run on
// any thread at once.
#include <string>
#include <vector>

#include "download/mirrors/cdn_rules_selector.h"
#include "download/mirrors/icmp_ping.h"
#include "download/mirrors/mirror_requests.h"
#include "download/mirrors/mirror_url.h"

class ProbingMirrorSelector final : public CdnRulesSelector {
 public:
  explicit ProbingMirrorSelector(CdnIdentity cdn, PingSettings ping = PingSettings(),
                                 MirrorRequestLimits requests = MirrorRequestLimits());

  MirrorCheckResult CheckMirrors(const DownloadJob& job, const MirrorCheckContext& context) override;

 private:
  const PingSettings ping_;
  const MirrorRequestLimits requests_;
};
