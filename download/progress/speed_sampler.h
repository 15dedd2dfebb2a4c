#pragma once
// The rate the download page shows: bytes per second averaged over the last
// interval of just over a second, so the figure neither jumps with every
// block nor lags behind a change for long.
//
// A sample whose interval is over 1,000 ms (or any sample while the last rate
// is 0) computes a new rate and starts a new interval; other samples return
// the last rate unchanged. The sampler starts with rate 0 at tick 0.
//
// Threads: not synchronised; the window's thread owns it (one per process).
#include <cstdint>

constexpr uint32_t kSpeedSampleIntervalMs = 1000;

class SpeedSampler {
 public:
  // The rate for `downloaded` bytes at tick `now_ms`.
  uint32_t Sample(uint64_t downloaded, uint32_t now_ms);

  uint32_t LastRate() const { return rate_; }

 private:
  uint32_t rate_ = 0;
  uint64_t downloaded_at_sample_ = 0;
  uint32_t sample_tick_ = 0;
};
