#pragma once
// One byte range in flight: the unit of work of one worker thread.
//
// Threads: an item is shared by its worker, the dispatcher, the completion
// check and the window's snapshots. Its identity (id, URL, start) is fixed at
// creation; every field that changes while others read it is atomic, so no
// reader ever sees a torn 64-bit value. The worker re-reads `end` at every
// write and `status` at every progress report; the dispatcher may lower
// `end` and set `status` at any time.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Blocks of a range that arrive further apart than this belong to different
// runs (DownloadItem::NoteArrival): far above the gaps within one burst read
// on a busy machine, far below the second between a rate-limited mirror's
// bursts.
constexpr uint32_t kArrivalGapMs = 50;
// A run that lasts this long is a steady flow, not a burst: a mirror held to
// its rate by bursts sends each within a fraction of the second between them.
constexpr uint32_t kSteadyRunMs = 1000;

enum DownloadItemStatus : int32_t {
  E_Status_Runing = 0,           // transfer running or about to run
  E_Status_StopByDispatch = 1,   // range complete after an error, stalled and handed over, or engine stopped
  E_Status_Fail = 2,             // the transfer ended with an error before the range was complete
  E_Status_Succeed = 3,          // the transfer ended without error
  E_Status_Replaced = 4,         // failed item whose remaining range was handed to a new item
};

// Why an item exists. Hand-overs and split pieces of a repair keep its
// repaired chunk (ItemOrigin::repair_chunk), so every piece of a repair is
// known as one while only the repair itself has the role Repair.
enum class ItemRole : int32_t {
  Planned = 0,   // one of the ranges the begin step cut the file into
  HandOver = 1,  // the rest of a failed or stalled range, on another mirror
  Split = 2,     // the upper half of a large open range, for a free connection
  Repair = 3,    // a damaged chunk fetched again
};

// What an item inherits from the item it came from: its role, the chunk it
// repairs, and the mirrors it must not be handed to.
struct ItemOrigin {
  ItemRole role = ItemRole::Planned;
  int64_t repair_chunk = -1;  // index of the repaired 1 MiB chunk; -1 for none
  // Mirrors that delivered damaged bytes of the repaired chunk: never asked
  // for this range again (its hand-overs and split pieces included).
  std::vector<std::string> damaged_by;
  // Mirrors on which this range failed or stalled without receiving a byte
  // since it last made progress: a range that no mirror left can serve ends
  // the download instead of going back and forth between dead mirrors.
  std::vector<std::string> failed_on;
  // How often this range went back to its own mirror after a dropped
  // connection because no other mirror could take it.
  int32_t drop_retries = 0;
};

// The statuses' names for the diagnostics rows: ItemStatusName
// (download/progress/info_view_rows.h).

// A copy of an item's fields at one moment (for snapshots and decisions).
struct DownloadItemInfo {
  int32_t id = 0;
  uint64_t start = 0;
  uint64_t current = 0;
  uint64_t end = 0;  // inclusive
  std::string url;
  int32_t transfer_result = 0;  // libcurl result code of the finished transfer
  bool transfer_running = false;
  uint32_t last_data_tick = 0;
  uint32_t start_tick = 0;
  uint32_t end_tick = 0;
  uint32_t speed = 0;  // bytes per second over the last write
  int32_t status = E_Status_Runing;
  ItemOrigin origin;
};

struct DownloadItem {
  DownloadItem(int32_t item_id, std::string item_url, uint64_t first, uint64_t last, uint32_t now,
               ItemOrigin item_origin = ItemOrigin())
      : id(item_id), url(std::move(item_url)), start(first), current(first), end(last),
        last_data_tick(now), start_tick(now), run_start_tick(now), origin(std::move(item_origin)) {}
  DownloadItem(const DownloadItem&) = delete;
  DownloadItem& operator=(const DownloadItem&) = delete;

  const int32_t id;
  const std::string url;
  const uint64_t start;
  std::atomic<uint64_t> current;  // next byte to write
  std::atomic<uint64_t> end;      // last byte of the range, inclusive
  std::atomic<int32_t> status{E_Status_Runing};
  // True from creation until the worker's transfer has returned: an item that
  // is created but not yet started counts as running for the completion check.
  std::atomic<bool> transfer_running{true};
  std::atomic<int32_t> transfer_result{0};
  std::atomic<uint32_t> last_data_tick;
  std::atomic<uint32_t> start_tick;
  std::atomic<uint32_t> end_tick{0};
  std::atomic<uint32_t> speed{0};
  // Bytes the transfer's connection has received past `current` and not
  // written yet: the mirror sent them already, so a cut keeps them. The
  // worker updates it between its waits for data.
  std::atomic<uint64_t> received_ahead{0};
  // How the range's bytes arrive, in runs: blocks no more than kArrivalGapMs
  // apart. A mirror held to a rate by bursts (nginx sends a second's worth at
  // once) makes a few large runs with quiet between them; one that sends
  // evenly makes one long run or many small ones. Written by the worker
  // only (NoteArrival); `last_data_tick` is the run's latest block.
  std::atomic<uint32_t> run_start_tick;
  std::atomic<uint64_t> run_bytes{0};     // arrived in the current run
  // The largest finished burst (a run shorter than kSteadyRunMs); 0 while
  // none has finished.
  std::atomic<uint64_t> largest_run{0};
  // From the start of the last finished burst to the start of the run after
  // it; 0: not known.
  std::atomic<uint32_t> run_period_ms{0};
  const ItemOrigin origin;

  // Sets `desired` only when the status is still `expected`.
  bool ChangeStatus(int32_t expected, int32_t desired) { return status.compare_exchange_strong(expected, desired); }

  // Worker only, for every block of `bytes` body bytes arriving at `now`,
  // before `last_data_tick` moves to `now`.
  void NoteArrival(uint32_t now, uint64_t bytes);
  // Worker only: what arrives from `now` on is a new run (a new request's
  // first burst, whatever the gap before it).
  void BeginRun(uint32_t now);

  DownloadItemInfo Info() const;
};
