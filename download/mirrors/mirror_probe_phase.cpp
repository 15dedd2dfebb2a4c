#include "download/mirrors/mirror_probe_phase.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "common/log/ilog.h"

namespace {

using Clock = std::chrono::steady_clock;
// How often the wait for the probes looks at the caller's stop flag, which
// nothing signals.
constexpr std::chrono::milliseconds kStopPoll(20);

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

// One run of the probing phase. The destructor ends the phase and joins
// every worker, so no worker outlives the job and prober it borrows, even
// when the caller leaves by an exception.
class ProbePhase {
 public:
  ProbePhase(const DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober);
  ~ProbePhase() { EndPhase(); }
  ProbePhase(const ProbePhase&) = delete;
  ProbePhase& operator=(const ProbePhase&) = delete;

  std::vector<SlotProbe> Run(const ProbePhaseLimits& limits, const std::atomic<bool>* stop);

 private:
  size_t ValidSlots() const;
  size_t StartWorkers(size_t wanted);
  void WorkerLoop();
  void ProbeSlot(size_t slot, const std::atomic<bool>* stop);
  void ProbeAsMirror(const std::string& url, const ProbeScope& scope, SlotProbe& probe);
  SlotRole RoleOf(size_t slot);
  bool AllDone() const;
  bool Qualifies(const SlotProbe& probe) const;
  void WaitForAll(Clock::time_point start, Clock::time_point deadline, const std::atomic<bool>* stop);
  void EndPhase();

  const DownloadJob& job_;
  const CdnIdentity& cdn_;
  IMirrorProber& prober_;
  // The workers' stop flag: set when the phase's time is up or the caller
  // stopped, so every request still running ends.
  std::atomic<bool> phase_over_{false};
  std::atomic<size_t> next_slot_{0};  // the next slot a worker takes
  std::vector<std::thread> workers_;  // the calling thread's only

  mutable std::mutex mutex_;
  std::condition_variable slot_done_;
  std::vector<SlotProbe> results_;  // guarded by mutex_
  std::vector<bool> done_;          // guarded by mutex_; slots without a URL start done
  std::optional<Clock::time_point> first_qualified_;  // guarded by mutex_
};

ProbePhase::ProbePhase(const DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober)
    : job_(job), cdn_(cdn), prober_(prober), results_(job.urls.size()), done_(job.urls.size()) {
  for (size_t slot = 0; slot < job.urls.size(); ++slot) done_[slot] = !job.urls[slot].valid;
}

std::vector<SlotProbe> ProbePhase::Run(const ProbePhaseLimits& limits, const std::atomic<bool>* stop) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(limits.phase_ms);
  if (StartWorkers(std::min(limits.threads, ValidSlots())) > 0) {
    WaitForAll(start, deadline, stop);
  } else {
    // No thread: the slots one after the other, as the check always could,
    // bounded by the requests' own time-outs (the phase flag stays clear).
    const std::atomic<bool>* probe_stop = stop != nullptr ? stop : &phase_over_;
    for (size_t slot = 0; slot < job_.urls.size(); ++slot) {
      if (job_.urls[slot].valid) ProbeSlot(slot, probe_stop);
    }
  }
  EndPhase();
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(results_);
}

size_t ProbePhase::ValidSlots() const {
  return static_cast<size_t>(
      std::count_if(job_.urls.begin(), job_.urls.end(), [](const UrlCfg& record) { return record.valid; }));
}

size_t ProbePhase::StartWorkers(size_t wanted) {
  workers_.reserve(wanted);
  for (size_t i = 0; i < wanted; ++i) {
    try {
      workers_.emplace_back(&ProbePhase::WorkerLoop, this);
    } catch (const std::system_error& error) {
      // Fewer workers only probe with less overlap; none at all, inline.
      LogPrintf("Download_CheckDownload: %d of %d probe threads started (%s).\n", static_cast<int>(i),
                static_cast<int>(wanted), error.what());
      break;
    }
  }
  return workers_.size();
}

void ProbePhase::WorkerLoop() {
  for (;;) {
    const size_t slot = next_slot_.fetch_add(1);
    if (slot >= job_.urls.size()) return;
    if (job_.urls[slot].valid) ProbeSlot(slot, &phase_over_);
  }
}

void ProbePhase::ProbeSlot(size_t slot, const std::atomic<bool>* stop) {
  SlotProbe probe;
  // A slot reached after the phase ended is not asked at all: not answering.
  if (!Stopped(stop)) {
    probe.role = RoleOf(slot);
    const std::string& url = job_.urls[slot].url;
    const ProbeScope scope{stop, &probe.log_lines};
    if (probe.role == SlotRole::Cdn) {
      probe.reported_size = prober_.ReportedSize(url, scope);
    } else {
      ProbeAsMirror(url, scope, probe);
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!first_qualified_ && Qualifies(probe)) first_qualified_ = Clock::now();
    results_[slot] = std::move(probe);
    done_[slot] = true;
  }
  slot_done_.notify_all();
}

// Each request is asked only when the answers before it leave the mirror
// in the running, as the check decides.
void ProbePhase::ProbeAsMirror(const std::string& url, const ProbeScope& scope, SlotProbe& probe) {
  probe.ping = prober_.Ping(url, scope);
  if (!probe.ping.answered) return;
  probe.reported_size = prober_.ReportedSize(url, scope);
  if (ReportedSizeMatches(probe.reported_size, job_.file_size) && !IsCdnUrl(url, cdn_)) {
    probe.not_full = prober_.NetworkNotFull(url, scope);
  }
}

// A CDN URL is the CDN candidate unless a CDN URL before it already proved
// to be the CDN, which only its finished probe can tell.
SlotRole ProbePhase::RoleOf(size_t slot) {
  if (!IsCdnUrl(job_.urls[slot].url, cdn_)) return SlotRole::Mirror;
  std::unique_lock<std::mutex> lock(mutex_);
  for (size_t before = 0; before < slot; ++before) {
    if (!IsCdnUrl(job_.urls[before].url, cdn_)) continue;
    // The slots before were taken before this one, so they are running or
    // done: the wait ends, at the latest when the phase cuts their requests.
    slot_done_.wait(lock, [this, before] { return static_cast<bool>(done_[before]); });
    const SlotProbe& earlier = results_[before];
    if (earlier.role == SlotRole::Cdn && ReportedSizeMatches(earlier.reported_size, job_.file_size)) {
      return SlotRole::Mirror;
    }
  }
  return SlotRole::Cdn;
}

bool ProbePhase::AllDone() const {
  return std::all_of(done_.begin(), done_.end(), [](bool done) { return done; });
}

// A finished probe that makes its slot a mirror the download can use.
bool ProbePhase::Qualifies(const SlotProbe& probe) const {
  return probe.role == SlotRole::Mirror && probe.ping.answered &&
         ReportedSizeMatches(probe.reported_size, job_.file_size) && probe.not_full;
}

// The phase's time ends the wait only once some mirror has qualified, and
// the others get at least twice as long as that first one took: on a slow or
// distant line where no mirror has answered every probe by the phase's time,
// cutting them would leave the download without mirrors, and mirrors that
// answer about as fast as the first are not cut a moment before they finish.
// Mirrors that never answer still end at their requests' own time-outs.
void ProbePhase::WaitForAll(Clock::time_point start, Clock::time_point deadline, const std::atomic<bool>* stop) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!AllDone() && !Stopped(stop)) {
    const Clock::time_point now = Clock::now();
    if (first_qualified_) {
      const Clock::time_point end = std::max(deadline, start + 2 * (*first_qualified_ - start));
      if (now >= end) return;
    }
    const auto left = now < deadline ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                                     : std::chrono::milliseconds(0);
    slot_done_.wait_for(lock, std::min(left + std::chrono::milliseconds(1), kStopPoll));
  }
}

void ProbePhase::EndPhase() {
  phase_over_.store(true);
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
}

}  // namespace

bool ReportedSizeMatches(int64_t reported, uint64_t expected) {
  return reported >= 0 && static_cast<uint64_t>(reported) == expected;
}

std::vector<SlotProbe> ProbeMirrorSlots(const DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober,
                                        const ProbePhaseLimits& limits, const std::atomic<bool>* stop) {
  ProbePhase phase(job, cdn, prober);
  return phase.Run(limits, stop);
}
