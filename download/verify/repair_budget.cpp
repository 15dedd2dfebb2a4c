#include "download/verify/repair_budget.h"

void RepairBudget::Reset(RepairLimits limits) {
  std::lock_guard<std::mutex> lock(mutex_);
  limits_ = limits;
  repairs_.clear();
  started_ = false;
  first_tick_ = 0;
}

bool RepairBudget::Take(uint64_t chunk, uint32_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_ && now - first_tick_ > limits_.total_ms) return false;
  int32_t& count = repairs_[chunk];
  if (count >= limits_.repairs_per_chunk) return false;
  if (!started_) {
    started_ = true;
    first_tick_ = now;
  }
  ++count;
  return true;
}

bool RepairBudget::TimeIsUp(uint32_t now) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_ && now - first_tick_ > limits_.total_ms;
}
