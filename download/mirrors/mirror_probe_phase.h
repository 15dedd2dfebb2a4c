#pragma once
// The probing phase of the mirror check: the probes of every mirror of a job
// (ping, size query, status page) run at the same time, and the phase as a
// whole is bounded.
//
// Probed one after the other, every mirror that accepts connections and then
// says nothing costs the check its full time-outs, and on distant mirrors
// every request costs a round trip in series. Here a small pool of threads
// (one per manifest slot at most) takes the slots in manifest order. The
// phase ends when every probe is done, when the caller's stop flag is set,
// or once a mirror has qualified and both the phase's time and twice the
// time that first mirror took have passed; the requests still running are
// then cut short, so a mirror that has not answered by then counts as not
// answering (its ping unanswered, its size unknown, its status page
// "error"). While no mirror has qualified the probes go on past the phase's
// time, bounded by their own time-outs, so a slow line still gets its
// mirrors. The decisions and the log lines are left to the caller, who walks
// the slots in manifest order afterwards (mirror_check.h), so the check's
// results and log read as if the probes had run one after the other.
//
// Which probes a slot gets depends on the slots before it: the first CDN URL
// whose size is right is the CDN and gets only a size query; every other URL
// (a later CDN URL too) is probed as an ordinary mirror. A CDN URL's probe
// therefore waits until the CDN URLs before it are done.
//
// Threads: ProbeMirrorSlots is called on the check's thread and returns only
// after every thread it started has ended. The prober is called from those
// threads at the same time, each call for one slot's URL.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/core/download_job.h"
#include "download/mirrors/icmp_ping.h"
#include "download/mirrors/mirror_url.h"

// What the probes of one mirror share: the flag that cuts them short (the
// end of the probing phase, or the caller's stop) and the log lines their
// requests write, kept until the mirror's turn comes.
struct ProbeScope {
  const std::atomic<bool>* stop = nullptr;  // never null when a prober is called
  std::vector<std::string>* log_lines = nullptr;
};

// What the check asks about one mirror; the network prober (mirror_check.h)
// asks the real mirror, tests may answer from a table.
//
// Threads: called from several threads at once, each call about one URL;
// every call should return soon after `*scope.stop` turns true.
class IMirrorProber {
 public:
  virtual ~IMirrorProber() = default;
  virtual PingResult Ping(const std::string& url, const ProbeScope& scope) = 0;
  // -1 when unknown.
  virtual int64_t ReportedSize(const std::string& url, const ProbeScope& scope) = 0;
  virtual bool NetworkNotFull(const std::string& url, const ProbeScope& scope) = 0;
};

struct ProbePhaseLimits {
  // Once some mirror qualified, a mirror that has not answered every probe
  // by then (nor within twice the first one's time) counts as not
  // answering: long enough for a ping, a size query and a status page over
  // a distant link, short enough that a hanging mirror does not hold the
  // download's first byte for long. Mirrors on a line slower than that are
  // kept by the twice-the-first rule.
  uint32_t phase_ms = 2000;
  // Threads probing at once (at most one per slot). Should none start, the
  // slots are probed one after the other on the calling thread, bounded by
  // the requests' own time-outs and the stop flag instead of the phase.
  size_t threads = kUrlSlotCount;
};

enum class SlotRole {
  Unprobed,  // no URL in the slot, or nothing ran for it
  Cdn,       // the CDN candidate: size query only
  Mirror,    // ping, then the size query, then the status page
};

// The answers one slot's probes got, in the order asked; a probe not asked
// keeps its default.
struct SlotProbe {
  SlotRole role = SlotRole::Unprobed;
  PingResult ping;
  int64_t reported_size = -1;
  bool not_full = false;
  std::vector<std::string> log_lines;  // written by its requests
};

// Probes every valid slot of `job` as described above; one result per slot,
// in manifest order. Returns early (results incomplete) when `stop` is set.
std::vector<SlotProbe> ProbeMirrorSlots(const DownloadJob& job, const CdnIdentity& cdn, IMirrorProber& prober,
                                        const ProbePhaseLimits& limits, const std::atomic<bool>* stop);

// Whether a reported size is the job's (an unknown size never is).
bool ReportedSizeMatches(int64_t reported, uint64_t expected);
