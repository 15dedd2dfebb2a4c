#pragma once
// How much repairing a download may do before it counts as failed: a number
// of repairs per chunk and a time since the first repair. Without a bound, a
// chunk that stays damaged on every mirror (or a manifest whose digests can
// never match) would keep the download busy forever without an end event.
//
// Threads: every method may be called from any thread.
#include <cstdint>
#include <map>
#include <mutex>

struct RepairLimits {
  int32_t repairs_per_chunk = 3;
  uint32_t total_ms = 10 * 60 * 1000;
};

class RepairBudget {
 public:
  explicit RepairBudget(RepairLimits limits = RepairLimits()) : limits_(limits) {}

  // Forgets every repair (a new download begins).
  void Reset(RepairLimits limits);
  // Counts one more repair of `chunk` starting at `now`; false (nothing
  // counted) when the time is over, or when the chunk has had all its
  // repairs and `every_mirror_tried` (while some mirror has not served the
  // chunk yet, a repair from it is always allowed: it is counted, and the
  // count decides once every mirror has been tried).
  bool Take(uint64_t chunk, uint32_t now, bool every_mirror_tried = true);
  // True once repairs have run longer than the limit.
  bool TimeIsUp(uint32_t now) const;

 private:
  mutable std::mutex mutex_;
  RepairLimits limits_;
  std::map<uint64_t, int32_t> repairs_;
  bool started_ = false;
  uint32_t first_tick_ = 0;
};
