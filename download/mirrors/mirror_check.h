#pragma once
// The mirror check (`CheckDownload`): before any range is fetched, every
// mirror URL of the job is probed and a short list of good mirrors is kept,
// best first.
//
// An ordinary mirror is good when it answers a ping, reports exactly the
// job's file size, and says through its status page that it has capacity
// left. The good ones are ordered by ping time (equal times keep manifest
// order) and the first five are kept. The first CDN URL of the manifest is
// treated apart: it is only size-checked, and when its size is right it is
// kept in reserve as the CDN record. The CDN is appended to the list when
// one or two mirrors qualify, and is the whole list (with five ranges per
// URL) when none does. No good mirror and no CDN: the check fails and the
// download ends with DownloadCheckUrlError.
//
// The probes of all mirrors run at the same time and the probing phase as a
// whole is bounded (mirror_probe_phase.h): a mirror that has not answered by
// its end counts as not answering. The decisions are then taken walking the
// slots in manifest order, and each mirror's log lines are written at its
// turn, so the results, the statistics records and the log are the ones a
// probing of one mirror after the other would give for the mirrors that
// answered. `stop` cuts the check short.
//
// Threads: CheckMirrors runs on the engine's manifest thread before any
// worker exists; it reads and writes only the job and the result it is
// given, and the probe threads it starts have ended when it returns. `stop`
// may be set from any thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "download/core/download_job.h"
#include "download/core/download_types.h"
#include "download/core/hresult.h"
#include "download/mirrors/icmp_ping.h"
#include "download/mirrors/mirror_probe_phase.h"
#include "download/mirrors/mirror_requests.h"
#include "download/mirrors/mirror_url.h"

constexpr size_t kMaxChosenMirrors = 5;
// With this many good mirrors or fewer (but at least one), the CDN joins them.
constexpr size_t kFewMirrorsForCdn = 2;
// Ranges per URL when the CDN is the only mirror left.
constexpr int32_t kThreadsPerUrlCdnOnly = 5;

struct MirrorCheckSettings {
  CdnIdentity cdn;
  PingSettings ping;
  MirrorRequestLimits requests;
  // The engine's proxy settings, applied to the size query; may be empty.
  CurlRequestHook connection;
  ProbePhaseLimits phase;
};

struct MirrorCheckOutcome {
  // kS_OK when `mirrors` is not empty; kE_FAIL when no mirror and no CDN
  // qualify; kE_ABORT when `stop` was set (nothing else is meaningful then).
  HResult result = kE_FAIL;
  // NoError on success, DownloadCheckUrlError when the check failed.
  DownloadError error = DownloadError::DownloadCheckUrlError;
  // `m_vecUrlCfg`: the mirrors to fetch from, best first (at most five, plus
  // the CDN when few qualify).
  std::vector<UrlCfg> mirrors;
  // Every slot of the job as the check left it, in manifest order (ten).
  std::vector<UrlCfg> all_urls;
  // The CDN record kept aside for fail-over; `cdn.valid` says whether there
  // is one. A CDN that reported a wrong size is not kept.
  UrlCfg cdn;
  // The job's threads per URL after the check (5 when only the CDN is left).
  int32_t threads_per_url = kDefaultThreadsPerUrl;
};

// Pings (CheckPing), the HEAD size query and the status page, with the
// settings' time-outs and the scope's stop flag; the requests' log lines go
// to the scope.
//
// Threads: any number of calls at once; the settings must outlive them.
class NetworkMirrorProber final : public IMirrorProber {
 public:
  explicit NetworkMirrorProber(const MirrorCheckSettings& settings) : settings_(settings) {}
  PingResult Ping(const std::string& url, const ProbeScope& scope) override;
  int64_t ReportedSize(const std::string& url, const ProbeScope& scope) override;
  bool NetworkNotFull(const std::string& url, const ProbeScope& scope) override;

 private:
  const MirrorCheckSettings& settings_;
};

// The mirror check over the real network. Fills every slot of `job.urls`
// (ping answered and time, host, expected and reported size, network not
// full, valid) and sets `job.threads_per_url` to 5 when only the CDN is left.
// Logs, per ordinary mirror:
//   "Download_CheckPing: ID(%d), Invalid(%s), time(%d).\n"
//   "Download_CheckDownload: ID(%d), FileSizeConsistent(%s) NetworkNotFull(%s).\n"
// and, when few or no mirrors qualify, the "Warring"/"Ama" lines.
MirrorCheckOutcome CheckMirrors(DownloadJob& job, const MirrorCheckSettings& settings, std::atomic<bool>& stop);

// The list rules every mirror check ends with: adds `cdn` (when valid) where
// two or fewer mirrors qualify, or alone with 5 ranges per URL where none
// does, then cuts the list to five; logs the "Warring"/"Ama" lines.
void AddCdnAndTrim(std::vector<UrlCfg>& mirrors, const UrlCfg& cdn, int32_t& threads_per_url);

// The same check with the probes answered by `prober`.
MirrorCheckOutcome CheckMirrors(DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober,
                               const std::atomic<bool>* stop = nullptr,
                               const ProbePhaseLimits& limits = ProbePhaseLimits());
