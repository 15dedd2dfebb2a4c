/*
 * Adds up the running items' speeds in 64 bits, so several large 32-bit speeds do not overflow.
 */
#include "download/progress/progress_view.h"

uint64_t RunningSpeedSum(const std::vector<ProgressItemView>& items) {
  uint64_t sum = 0;
  for (const ProgressItemView& item : items) {
    if (item.status == kItemStatusRunning) sum += item.speed;
  }
  return sum;
}
