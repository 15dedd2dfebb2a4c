#pragma once
// The transfer dispatcher: one thread per download that looks at every range
// each period and keeps the transfers going. A failed range is handed, from
// where its data stopped, to the fastest other mirror or to the CDN; a range
// without data for the stall limit is cut at its position and its rest handed
// over the same way; when a range has finished while fewer ranges run than
// the target, the open range that will finish last at its own pace is split
// where its old and its new transfer finish together (never a repair, which
// stays on the one mirror chosen for it): a slow mirror keeps only what it
// can fetch while the others finish, so it does not set the pace of the
// whole download. When no mirror can
// take over a failed range, the dispatcher gives up.
//
// A cut keeps what the range's mirror may already have sent (the bytes that
// reached its connection, and for a split what the burst now arriving may
// still bring, judged by how the range's bytes have arrived; a second of its
// pace for a slow range handed over), and the cut transfer then asks for its
// shortened range alone (range_transfer.h): no byte is fetched twice.
//
// A range never goes back to a mirror on which it failed or stalled without
// receiving a byte since it last made progress, nor to a mirror that damaged
// the chunk it repairs (ItemOrigin): so a range that only dead mirrors are
// left for ends the download in a few passes instead of going back and forth.
//
// Threads: Run is the dispatcher thread's body. Wake may be called from any
// thread (a worker whose transfer returned, the engine when the download
// ends or stops) and makes the next pass start at once instead of after the
// period. The host's methods are called on the dispatcher thread.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "download/dispatch/switch_reason.h"
#include "download/transfer/item_table.h"

// What the dispatcher needs from the engine.
class IDispatchHost {
 public:
  virtual ~IDispatchHost() = default;
  virtual bool DispatchRunning() const = 0;  // the engine's running flag
  virtual ItemTable& Items() = 0;
  virtual uint64_t FileSize() const = 0;
  virtual uint64_t DownloadedBytes() const = 0;
  virtual int32_t TargetTransfers() const = 0;  // mirrors x ranges per mirror
  virtual bool CdnKnown() const = 0;
  virtual bool IsCdnMirrorUrl(const std::string& url) const = 0;  // the known CDN's URL
  // The fastest mirror whose URL is not in `avoid` (empty when there is none).
  virtual std::string BestUrlAvoiding(const std::vector<std::string>& avoid) = 0;
  // For a repair: as BestUrlAvoiding, else the best mirror the check
  // qualified that carries no range yet (never the CDN).
  virtual std::string RepairUrlAvoiding(const std::vector<std::string>& avoid) = 0;
  // Turns to the CDN for lack of another mirror: used-CDN flag on, a switch
  // reason for the host of `given_up_url`; returns the CDN URL.
  virtual std::string SwitchToCdn(const std::string& given_up_url, SwitchReasonCode reason) = 0;
  // Lowers the end of the running `item` to its position + `keep`, under the
  // lock its worker writes under, so the worker can never have written past
  // the new end; false when no more than `keep` bytes are left. On success
  // `piece_start` is the new end: the first byte of the part handed over.
  virtual bool CutRange(DownloadItem& item, uint64_t keep, uint64_t* piece_start) = 0;
  // Starts the worker of a new item (the engine's BeginDownloadItem).
  virtual void StartItem(const DownloadItemPtr& item) = 0;
  // No mirror can take over `item`'s failed range: the download has failed.
  virtual void GiveUp(const DownloadItemInfo& item) = 0;
  // Called before every pass (the engine checks its repair bound there and
  // starts ranges that wait for a connection).
  virtual void BeforePass() = 0;
  // Called once after the loop (the final check).
  virtual void AfterDispatch() = 0;
};

struct DispatchTiming {
  uint32_t period_ms = 2000;
  uint32_t stall_ms = 6000;
  double no_restart_fraction = 0.9;     // no stall hand-over once this much has arrived
  uint64_t smallest_split = 512000;     // bytes remaining in a range worth splitting
  // A range that needs longer than this at its own pace is split whatever
  // its size (the tail of a slow mirror's range): a rate-limited mirror
  // sends such a tail a second's worth at a time, a free connection at once.
  uint32_t late_finish_ms = 1000;
  uint64_t smallest_piece = 65536;      // neither part of a split is smaller
  uint32_t start_pause_ms = 20;         // before starting a replacement
  // A range whose connection dropped and that no other mirror can take goes
  // back to its own mirror this often, after 1 s, 2 s, 4 s, ...
  int32_t drop_retries = 3;
  uint32_t first_drop_pause_ms = 1000;
  // A range whose rest would take this many times longer at its own pace
  // than on the fastest other mirror (its start included) is handed over.
  uint64_t slow_range_factor = 4;
  // A free connection that found no range to split because the ranges'
  // mirrors may still be sending (a burst arriving or due) looks again after
  // this instead of the period: the burst is over within it.
  uint32_t split_retry_ms = 50;
};

class Dispatcher {
 public:
  explicit Dispatcher(IDispatchHost& host, DispatchTiming timing = DispatchTiming());
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  void Run();
  void Wake();

 private:
  // Waits for the period or a wake-up; false when the download stopped.
  bool WaitForPass();
  // One look at every item; false when the dispatcher gave up.
  bool Pass();
  bool HandleFailed(const DownloadItemPtr& item);
  // For a range that no other mirror can take: true when it waits for, or
  // was given, another try on its own mirror after a dropped connection.
  bool RetryOnItsOwnMirror(const DownloadItemPtr& item);
  void HandleRunning(const DownloadItemPtr& item);
  void HandleSucceeded(const DownloadItemPtr& item);
  // Hands the rest of a range that would finish far too late to a faster
  // mirror; true when it did.
  bool HandOverSlowRange(const DownloadItemPtr& item);
  // The best average speed of the ranges fetched from any mirror but `url`.
  uint64_t FastestSpeedApartFrom(const std::string& url, uint32_t now) const;
  // The running range that will finish last among those worth splitting;
  // `held_back` tells whether one was passed over for the bytes its mirror
  // may still be sending.
  DownloadItemPtr PickRangeToSplit(uint32_t now, bool* held_back) const;
  bool WorthSplitting(uint64_t remaining, uint64_t speed) const;
  // The best average speed of the ranges fetched from `url`; 0 when none is known.
  uint64_t SpeedOfUrl(const std::string& url, uint32_t now) const;
  // The mirror that takes over a range that must avoid `avoid`: the fastest
  // other one, else the CDN (recording why) unless it is avoided too; empty
  // when there is none.
  std::string TakeOverUrl(const ItemOrigin& origin, const std::vector<std::string>& avoid,
                          const std::string& given_up_url, SwitchReasonCode reason);
  bool CdnAvoided(const std::vector<std::string>& avoid) const;
  void Pause() const;

  IDispatchHost& host_;
  const DispatchTiming timing_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  // Dispatcher thread only: a free connection found no range to split but
  // one held back by a burst; the next pass comes after split_retry_ms.
  bool split_soon_ = false;
  // Dispatcher thread only: the next pass comes within this (a running range
  // reaches the age at which its pace is judged); UINT32_MAX: the period.
  uint32_t next_look_ms_ = UINT32_MAX;
};
