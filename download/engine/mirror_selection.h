#pragma once
// The seam between the engine and mirror probing: the engine asks a mirror
// selector to check and rank the mirrors of a job before any range is
// fetched, and, during the transfers, for the fastest mirror other than one
// that failed, stalled or served a damaged chunk.
//
// Threads: CheckMirrors runs on the engine's manifest thread (blocking
// network probes, which a selector may run on threads of its own) and should return soon after
// `*context.cancelled` turns true. IsCdnUrl, HostOfUrl and BestUrl are
// called from the dispatcher, the workers and the window's thread at any
// time, concurrently: they must not change the selector.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "download/core/download_job.h"
#include "download/transfer/download_item.h"
#include "download/transfer/proxy_settings.h"

// What the mirror check leaves for the engine.
struct MirrorCheckResult {
  // The mirrors to use, best first (at most five ordinary ones; the CDN
  // appended when two or fewer qualify, or alone when none does).
  std::vector<UrlCfg> chosen;
  // Every slot of the job as the check left it, in manifest order (ten).
  std::vector<UrlCfg> all_urls;
  // The CDN kept aside for fail-over; valid only when one reported the right
  // size.
  UrlCfg cdn;
  // Ranges per mirror: the job's value, or 5 when the CDN is all that is left.
  int32_t threads_per_url = kDefaultThreadsPerUrl;
};

struct MirrorCheckContext {
  ProxySettings proxy;
  std::string trusted_ca_file;  // see DownloaderSettings; empty: the system's store
  const std::atomic<bool>* cancelled = nullptr;  // set when the engine is stopped
};

class IMirrorSelector {
 public:
  virtual ~IMirrorSelector() = default;

  virtual MirrorCheckResult CheckMirrors(const DownloadJob& job, const MirrorCheckContext& context) = 0;

  // Whether a URL (or a host field holding the CDN label) names the CDN.
  virtual bool IsCdnUrl(const std::string& url) const = 0;

  // The host part of a mirror URL: the text between the scheme marker and
  // "/download/"; empty when either is missing.
  virtual std::string HostOfUrl(const std::string& url) const = 0;

  // The URL of the fastest item (running, succeeded or stopped by the
  // dispatcher, speed above 0, lowest id on ties) whose URL is not `avoid`;
  // empty when there is none.
  virtual std::string BestUrl(const std::vector<DownloadItemInfo>& items, const std::string& avoid) const = 0;
};
