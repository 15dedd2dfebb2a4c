#include "download/mirrors/mirror_check.h"

#include <algorithm>

#include "common/log/ilog.h"

namespace {

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

bool SizeMatches(int64_t reported, uint64_t expected) {
  return reported >= 0 && static_cast<uint64_t>(reported) == expected;
}

void RecordSizes(UrlCfg& record, int64_t reported, uint64_t expected) {
  record.expected_size = static_cast<int64_t>(expected);
  record.reported_size = reported;
  record.valid = SizeMatches(reported, expected);
}

// What the probes found, collected while the slots are walked.
struct ProbeTally {
  std::vector<UrlCfg> candidates;  // good size, not a CDN, in manifest order
  UrlCfg cdn;                      // valid once a CDN with the right size was found
};

// A CDN URL while no CDN has been found: only its size counts; no ping, no
// status page. (A CDN with a wrong size leaves the next CDN URL its chance.)
void ProbeCdn(UrlCfg& record, const DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober,
              ProbeTally& tally) {
  RecordSizes(record, prober.ReportedSize(record.url), job.file_size);
  record.host = cdn.label;
  if (record.valid) tally.cdn = record;
}

void ProbeMirror(int index, UrlCfg& record, const DownloadJob& job, const CdnIdentity& cdn,
                 IMirrorProber& prober, ProbeTally& tally) {
  const PingResult ping = prober.Ping(record.url);
  LogPrintf("Download_CheckPing: ID(%d), Invalid(%s), time(%d).\n", index, TrueFalse(ping.answered),
            static_cast<int>(ping.time_ms));
  record.ping_answered = ping.answered;
  record.ping_time_ms = static_cast<int32_t>(ping.time_ms);
  record.host = UrlHost(record.url);
  if (!ping.answered) {
    record.valid = false;
    return;
  }
  RecordSizes(record, prober.ReportedSize(record.url), job.file_size);
  if (record.valid && !IsCdnUrl(record.url, cdn)) {
    record.network_not_full = prober.NetworkNotFull(record.url);
    tally.candidates.push_back(record);
  }
  LogPrintf("Download_CheckDownload: ID(%d), FileSizeConsistent(%s) NetworkNotFull(%s).\n", index,
            TrueFalse(record.valid), TrueFalse(record.network_not_full));
}

// Fastest first; a stable sort keeps manifest order among equal times.
std::vector<UrlCfg> RankCandidates(std::vector<UrlCfg> candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const UrlCfg& a, const UrlCfg& b) { return a.ping_time_ms < b.ping_time_ms; });
  std::vector<UrlCfg> ranked;
  for (const UrlCfg& record : candidates) {
    if (record.network_not_full) ranked.push_back(record);
  }
  return ranked;
}

MirrorCheckOutcome Aborted(MirrorCheckOutcome result) {
  result.result = kE_ABORT;
  result.error = DownloadError::NoError;
  result.mirrors.clear();
  result.cdn = UrlCfg();
  return result;
}

}  // namespace

void AddCdnAndTrim(std::vector<UrlCfg>& mirrors, const UrlCfg& cdn, int32_t& threads_per_url) {
  if (mirrors.empty()) {
    LogPrintf("Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 0.\n");
    LogPrintf("Download_CheckDownload: Using Ama now.\n");
    if (cdn.valid) {
      mirrors.push_back(cdn);
      threads_per_url = kThreadsPerUrlCdnOnly;
    } else {
      LogPrintf("Download_CheckDownload: ERROR : con't find Ama now.\n");
    }
  } else if (mirrors.size() <= kFewMirrorsForCdn) {
    LogPrintf("Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 2.\n");
    if (cdn.valid) {
      mirrors.push_back(cdn);
      LogPrintf("Download_CheckDownload: Add Ama now.\n");
    } else {
      LogPrintf("Download_CheckDownload: Add Ama fail.\n");
    }
  }
  if (mirrors.size() > kMaxChosenMirrors) mirrors.resize(kMaxChosenMirrors);
}

PingResult NetworkMirrorProber::Ping(const std::string& url) { return CheckPing(url, stop_, settings_.ping); }

int64_t NetworkMirrorProber::ReportedSize(const std::string& url) {
  return GetDownloadFileLenth(url, settings_.requests, settings_.connection, stop_);
}

bool NetworkMirrorProber::NetworkNotFull(const std::string& url) {
  return GetNetworkNotFull(url, settings_.cdn, settings_.requests, stop_);
}

MirrorCheckOutcome CheckMirrors(DownloadJob& job, const MirrorCheckSettings& settings, std::atomic<bool>& stop) {
  NetworkMirrorProber prober(settings, &stop);
  return CheckMirrors(job, settings.cdn, prober, &stop);
}

MirrorCheckOutcome CheckMirrors(DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober,
                               const std::atomic<bool>* stop) {
  MirrorCheckOutcome result;
  result.threads_per_url = job.threads_per_url;
  ProbeTally tally;
  for (size_t i = 0; i < job.urls.size(); ++i) {
    UrlCfg& record = job.urls[i];
    if (Stopped(stop)) return Aborted(std::move(result));
    if (record.valid) {
      if (IsCdnUrl(record.url, cdn) && !tally.cdn.valid) {
        ProbeCdn(record, job, cdn, prober, tally);
      } else {
        ProbeMirror(static_cast<int>(i), record, job, cdn, prober, tally);
      }
    }
    result.all_urls.push_back(record);
  }
  if (Stopped(stop)) return Aborted(std::move(result));

  result.mirrors = RankCandidates(std::move(tally.candidates));
  AddCdnAndTrim(result.mirrors, tally.cdn, result.threads_per_url);
  result.cdn = tally.cdn;
  job.threads_per_url = result.threads_per_url;
  if (result.mirrors.empty()) return result;
  result.result = kS_OK;
  result.error = DownloadError::NoError;
  return result;
}
