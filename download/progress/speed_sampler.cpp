#include "download/progress/speed_sampler.h"

#include <limits>

uint32_t SpeedSampler::Sample(uint64_t downloaded, uint32_t now_ms) {
  const uint32_t elapsed_ms = now_ms - sample_tick_;
  if (elapsed_ms <= kSpeedSampleIntervalMs && rate_ != 0) return rate_;
  // A second sample in the same millisecond has no interval to divide by;
  // it keeps the last rate and the interval goes on.
  if (elapsed_ms == 0) return rate_;
  // A new download starts the counter again from 0: nothing arrived in this
  // interval as far as the rate can tell.
  const uint64_t arrived = downloaded >= downloaded_at_sample_ ? downloaded - downloaded_at_sample_ : 0;
  const double rate = static_cast<double>(arrived) / (static_cast<double>(elapsed_ms) / 1000.0);
  rate_ = rate >= static_cast<double>(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                             : static_cast<uint32_t>(rate);
  downloaded_at_sample_ = downloaded;
  sample_tick_ = now_ms;
  return rate_;
}
