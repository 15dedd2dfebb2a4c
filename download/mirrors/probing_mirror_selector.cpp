/*
 * Runs the probing mirror check for one job and repackages its outcome for the engine. The
 * settings are built afresh on each call from the fixed ping and request limits plus the context's
 * proxy and CA file.
 */
#include "download/mirrors/probing_mirror_selector.h"

#include "download/mirrors/mirror_check.h"
#include "download/transfer/proxy_settings.h"

ProbingMirrorSelector::ProbingMirrorSelector(CdnIdentity cdn, PingSettings ping, MirrorRequestLimits requests)
    : CdnRulesSelector(std::move(cdn)), ping_(ping), requests_(requests) {}

MirrorCheckResult ProbingMirrorSelector::CheckMirrors(const DownloadJob& job, const MirrorCheckContext& context) {
  MirrorCheckSettings settings;
  settings.cdn = Cdn();
  settings.ping = ping_;
  settings.requests = requests_;
  const ProxySettings proxy = context.proxy;
  settings.connection = ConnectionHook(proxy, context.trusted_ca_file);

  DownloadJob probed = job;
  NetworkMirrorProber prober(settings);
  // The leading :: picks the free function; without it the name would find this member instead.
  MirrorCheckOutcome outcome = ::CheckMirrors(probed, Cdn(), prober, context.cancelled);

  MirrorCheckResult result;
  result.chosen = std::move(outcome.mirrors);
  result.all_urls = std::move(outcome.all_urls);
  result.cdn = std::move(outcome.cdn);
  result.threads_per_url = outcome.threads_per_url;
  return result;
}
