/*
 * Limits repairs by a count for each chunk and by one clock for all chunks, which the first
 * granted Take starts and Reset clears.
 */
#include "download/verify/repair_budget.h"

void RepairBudget::Reset(RepairLimits limits) {
  std::lock_guard<std::mutex> lock(mutex_);
  limits_ = limits;
  repairs_.clear();
  started_ = false;
  first_tick_ = 0;
}

namespace {
// Signed: a caller may have read its tick just before another one started
// the budget.
bool Beyond(uint32_t now, uint32_t first_tick, uint32_t limit_ms) {
  // If `now` is 5 ms before `first_tick`, the difference reads as -5 instead of 4294967291, so the
  // time does not count as over.
  return static_cast<int64_t>(static_cast<int32_t>(now - first_tick)) > static_cast<int64_t>(limit_ms);
}
}  // namespace

bool RepairBudget::Take(uint64_t chunk, uint32_t now, bool every_mirror_tried) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_ && Beyond(now, first_tick_, limits_.total_ms)) return false;
  int32_t& count = repairs_[chunk];
  // With a limit of 3, the fourth repair is refused once every mirror was tried.
  if (every_mirror_tried && count >= limits_.repairs_per_chunk) return false;
  if (!started_) {
    started_ = true;
    first_tick_ = now;
  }
  ++count;
  return true;
}

bool RepairBudget::TimeIsUp(uint32_t now) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_ && Beyond(now, first_tick_, limits_.total_ms);
}
