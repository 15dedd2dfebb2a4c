#include "app/window/frame_pacer.h"

#include <algorithm>
#include <cmath>

FramePacer::FramePacer(int refresh_hz, int shortest_interval_ms) {
  const int hz = refresh_hz >= kLowestRefreshHz && refresh_hz <= kHighestRefreshHz ? refresh_hz : kDefaultRefreshHz;
  interval_ms_ = std::max(1000.0 / hz, static_cast<double>(shortest_interval_ms));
}

bool FramePacer::TakeFrame(int64_t now_ms) {
  const auto now = static_cast<double>(now_ms);
  // A clock that went back before the last frame would otherwise hold every
  // frame back until it caught up again.
  if (started_ && now < next_due_ms_ - interval_ms_) started_ = false;
  if (started_ && now < next_due_ms_) return false;
  const bool behind = !started_ || now >= next_due_ms_ + interval_ms_;
  next_due_ms_ = behind ? now + interval_ms_ : next_due_ms_ + interval_ms_;
  started_ = true;
  return true;
}

int64_t FramePacer::MsUntilNext(int64_t now_ms) const {
  if (!started_) return 0;
  const double wait = next_due_ms_ - static_cast<double>(now_ms);
  return wait > 0 ? static_cast<int64_t>(std::ceil(wait)) : 0;
}
