#pragma once
// What the progress figures and the diagnostics rows read from an engine
// progress snapshot: the file size, the bytes downloaded and, per range item
// in id order, its range, position, speed, status and URL.
//
// The engine's snapshot is a copy taken under its lock; the window turns it
// into this plain view (or the engine offers one), so nothing here touches
// shared state.
//
// Plain values; no locking.
#include <cstdint>
#include <string>
#include <vector>

// The values of the engine's item status.
constexpr int32_t kItemStatusRunning = 0;
constexpr int32_t kItemStatusStopByDispatch = 1;
constexpr int32_t kItemStatusFail = 2;
constexpr int32_t kItemStatusSucceed = 3;
constexpr int32_t kItemStatusReplaced = 4;

struct ProgressItemView {
  int32_t id = 0;
  int64_t start = 0;    // first byte of the range
  int64_t current = 0;  // next byte to write
  int64_t end = 0;      // last byte of the range, inclusive
  uint32_t speed = 0;   // bytes per second over the item's last write
  int32_t status = kItemStatusRunning;
  std::string url;
};

struct ProgressView {
  int32_t item_count = 0;  // the target number of parallel ranges
  uint64_t file_size = 0;  // 0 until the manifest is loaded
  uint64_t downloaded = 0;
  uint64_t resumed = 0;  // of downloaded, what the file held before this run
  std::vector<ProgressItemView> items;  // id order
};

// The sum of the speeds of the running items.
uint64_t RunningSpeedSum(const std::vector<ProgressItemView>& items);
