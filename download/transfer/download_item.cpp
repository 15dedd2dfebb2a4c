/*
 * Copies an item for its readers and sorts arriving blocks into runs, keeping the size and spacing
 * of the bursts.
 */
#include "download/transfer/download_item.h"

#include <algorithm>

// The atomics are loaded one by one, so `current` and `end` may come from different moments.
DownloadItemInfo DownloadItem::Info() const {
  DownloadItemInfo info;
  info.id = id;
  info.start = start;
  info.current = current.load();
  info.end = end.load();
  info.url = url;
  info.transfer_result = transfer_result.load();
  info.transfer_running = transfer_running.load();
  info.last_data_tick = last_data_tick.load();
  info.start_tick = start_tick.load();
  info.end_tick = end_tick.load();
  info.speed = speed.load();
  info.status = status.load();
  info.origin = origin;
  return info;
}

void DownloadItem::NoteArrival(uint32_t now, uint64_t bytes) {
  // Unsigned subtraction survives a tick wrap: 20 after 4294967290 gives 26, still the same run.
  if (now - last_data_tick.load() > kArrivalGapMs) BeginRun(now);
  run_bytes.store(run_bytes.load() + bytes);
}

void DownloadItem::BeginRun(uint32_t now) {
  // A run that lasted a second or more was a steady flow, not a burst.
  const uint32_t lasted_ms = last_data_tick.load() - run_start_tick.load();
  // A run from 5000 to 5200 followed by a block at 6000 lasted 200 ms and gives a period of 1000.
  if (run_bytes.load() > 0 && lasted_ms < kSteadyRunMs) {
    run_period_ms.store(now - run_start_tick.load());
    largest_run.store(std::max(largest_run.load(), run_bytes.load()));
  }
  run_start_tick.store(now);
  run_bytes.store(0);
}
