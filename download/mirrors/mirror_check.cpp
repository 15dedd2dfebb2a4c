/*
 * Decides which mirrors a download uses, from probe answers gathered beforehand. CheckMirrors runs
 * the probes, then walks the slots in order and writes each decision into the job's record and a
 * ProbeTally. The tally's candidates are ranked by ping time, and AddCdnAndTrim settles the final
 * list and the threads per URL. NetworkMirrorProber supplies the real network answers; the
 * overload taking an IMirrorProber lets another source stand in. The walk must follow the probes'
 * own rule for which URL is the CDN, because a slot's probe holds only the answers its role called
 * for.
 */
#include "download/mirrors/mirror_check.h"

#include <algorithm>

#include "common/log/ilog.h"

namespace {

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

void RecordSizes(UrlCfg& record, int64_t reported, uint64_t expected) {
  // Both sizes are stored even when they differ, so the record shows why a mirror was turned down.
  record.expected_size = static_cast<int64_t>(expected);
  record.reported_size = reported;
  record.valid = ReportedSizeMatches(reported, expected);
}

void WriteLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ILog::Instance().Write(line.c_str());
}

// What the walk over the slots collects.
struct ProbeTally {
  std::vector<UrlCfg> candidates;  // good size, not a CDN, in manifest order
  UrlCfg cdn;                      // valid once a CDN with the right size was found
};

// A CDN URL while no CDN has been found: only its size counts; no ping, no
// status page. (A CDN with a wrong size leaves the next CDN URL its chance.)
void RecordCdn(UrlCfg& record, const SlotProbe& probe, const DownloadJob& job, const CdnIdentity& cdn,
               ProbeTally& tally) {
  WriteLines(probe.log_lines);
  RecordSizes(record, probe.reported_size, job.file_size);
  record.host = cdn.label;
  // With a wrong size the tally stays without a CDN, which is what lets CheckMirrors treat the
  // next CDN URL as the candidate.
  if (record.valid) tally.cdn = record;
}

void RecordMirror(int index, UrlCfg& record, const SlotProbe& probe, const DownloadJob& job, const CdnIdentity& cdn,
                  ProbeTally& tally) {
  LogPrintf("Download_CheckPing: ID(%d), Invalid(%s), time(%d).\n", index, TrueFalse(probe.ping.answered),
            static_cast<int>(probe.ping.time_ms));
  record.ping_answered = probe.ping.answered;
  record.ping_time_ms = static_cast<int32_t>(probe.ping.time_ms);
  record.host = UrlHost(record.url);
  // The record leaves here without sizes, and the probe's request lines and the second log line
  // are skipped: nothing more was asked of a silent mirror.
  if (!probe.ping.answered) {
    record.valid = false;
    return;
  }
  WriteLines(probe.log_lines);
  RecordSizes(record, probe.reported_size, job.file_size);
  // A CDN URL met after the CDN was found gets this far, but is kept out of the candidates so the
  // CDN can't enter the list twice. Its record may still end up valid.
  if (record.valid && !IsCdnUrl(record.url, cdn)) {
    record.network_not_full = probe.not_full;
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
    // Mirrors without capacity are dropped only from the ranking; their job records stay valid,
    // which there means a ping reply and the right size. Pings of 30, 10 and 20 ms with the 10 ms
    // mirror full give 20, 30.
    if (record.network_not_full) ranked.push_back(record);
  }
  return ranked;
}

// Resets what a caller might act on, yet keeps `threads_per_url` as the job had it.
MirrorCheckOutcome Aborted(MirrorCheckOutcome result) {
  result.result = kE_ABORT;
  result.error = DownloadError::NoError;
  result.mirrors.clear();
  result.cdn = UrlCfg();
  return result;
}

}  // namespace

// Relies on `mirrors` being sorted best first, since the cut drops from the end. The CDN joins at
// most two others, making three, so the cut to five can't remove it. `threads_per_url` changes
// only when the CDN stands alone.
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

PingResult NetworkMirrorProber::Ping(const std::string& url, const ProbeScope& scope) {
  return CheckPing(url, scope.stop, settings_.ping);
}

int64_t NetworkMirrorProber::ReportedSize(const std::string& url, const ProbeScope& scope) {
  const SizeQueryAnswer answer = QueryRemoteSize(url, settings_.requests, settings_.connection, scope.stop);
  scope.log_lines->push_back(SizeQueryLogLine(answer));
  return answer.size;
}

bool NetworkMirrorProber::NetworkNotFull(const std::string& url, const ProbeScope& scope) {
  NetworkNotFullAnswer answer = AskNetworkNotFull(url, settings_.cdn, settings_.requests, scope.stop);
  for (std::string& line : answer.log_lines) scope.log_lines->push_back(std::move(line));
  return answer.not_full;
}

MirrorCheckOutcome CheckMirrors(DownloadJob& job, const MirrorCheckSettings& settings, std::atomic<bool>& stop) {
  NetworkMirrorProber prober(settings);
  return CheckMirrors(job, settings.cdn, prober, &stop, settings.phase);
}

MirrorCheckOutcome CheckMirrors(DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober,
                               const std::atomic<bool>* stop, const ProbePhaseLimits& limits) {
  MirrorCheckOutcome result;
  result.threads_per_url = job.threads_per_url;
  if (Stopped(stop)) return Aborted(std::move(result));
  const std::vector<SlotProbe> probes = ProbeMirrorSlots(job, cdn, prober, limits, stop);
  // Checked again because a stop cuts probes short, and their empty answers would otherwise read
  // as mirrors that failed. The job's records are still untouched here.
  if (Stopped(stop)) return Aborted(std::move(result));

  // The decisions in manifest order: which URL is the CDN depends on the
  // CDN URLs before it, as the probes assumed.
  ProbeTally tally;
  for (size_t i = 0; i < job.urls.size(); ++i) {
    UrlCfg& record = job.urls[i];
    if (record.valid) {
      // Say slots 2 and 5 are CDN URLs. If slot 2 has the right size, slot 5 is judged as a
      // mirror; if not, slot 5 becomes the candidate.
      if (IsCdnUrl(record.url, cdn) && !tally.cdn.valid) {
        RecordCdn(record, probes[i], job, cdn, tally);
      } else {
        RecordMirror(static_cast<int>(i), record, probes[i], job, cdn, tally);
      }
    }
    // Copied after the decision so the copy carries it. Slots that were not valid are copied too,
    // keeping indexes equal to those in `job.urls`.
    result.all_urls.push_back(record);
  }

  result.mirrors = RankCandidates(std::move(tally.candidates));
  AddCdnAndTrim(result.mirrors, tally.cdn, result.threads_per_url);
  result.cdn = tally.cdn;
  job.threads_per_url = result.threads_per_url;
  // Leaves the defaults in place, kE_FAIL with DownloadCheckUrlError.
  if (result.mirrors.empty()) return result;
  result.result = kS_OK;
  result.error = DownloadError::NoError;
  return result;
}
