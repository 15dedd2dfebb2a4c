#include "download/dispatch/dispatcher.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "download/dispatch/range_pace.h"
#include "download/transfer/range_transfer.h"

namespace {

void AddOnce(std::vector<std::string>* urls, const std::string& url) {
  if (std::find(urls->begin(), urls->end(), url) == urls->end()) urls->push_back(url);
}

// What the range that takes over the rest of `item` inherits: a range that
// received bytes has made progress, so the mirrors it failed on before may
// be tried again; one that received nothing adds its mirror to the list.
ItemOrigin HandOverOrigin(const DownloadItem& item) {
  ItemOrigin next = item.origin;
  next.role = ItemRole::HandOver;
  if (item.current.load() > item.start) {
    next.failed_on.clear();
  } else {
    AddOnce(&next.failed_on, item.url);
  }
  return next;
}

// The mirrors a range with `origin`, now on `url`, must not be handed to.
std::vector<std::string> AvoidList(const ItemOrigin& origin, const std::string& url) {
  std::vector<std::string> avoid = origin.damaged_by;
  for (const std::string& failed : origin.failed_on) AddOnce(&avoid, failed);
  AddOnce(&avoid, url);
  return avoid;
}

bool Contains(const std::vector<std::string>& urls, const std::string& url) {
  return std::find(urls.begin(), urls.end(), url) != urls.end();
}

// The best average speed of the ranges whose mirror `counts`; 0 when none is known.
template <typename Counts>
uint64_t BestSpeed(const ItemTable& items, uint32_t now, Counts counts) {
  uint64_t best = 0;
  for (const DownloadItemPtr& item : items.Items()) {
    if (counts(item->url)) best = std::max(best, AverageSpeed(item->Info(), now));
  }
  return best;
}

// How far past its position the mirror of a running range may already have
// sent: a cut inside those bytes has them received and thrown away, then
// fetched again. The bytes that have reached the connection are known; more
// may be on their way, as a mirror sends ahead of the pace it is held to (a
// second's worth at once with nginx's rate limit, a round trip's worth on a
// long link). A second of the range's pace covers them; the pace is taken
// over at least a second, so the first burst of a young range does not pass
// for its pace.
uint64_t InFlightBound(const DownloadItem& item, uint32_t now) {
  const uint64_t arrived = item.current.load() - item.start;
  const uint32_t elapsed = std::max<uint32_t>(now - item.start_tick.load(), 1000);
  return std::max(item.received_ahead.load(), arrived * 1000u / elapsed);
}

// A cut transfer asks again within this (its look at the cut, a busy
// machine's delays); a burst due sooner may already be on its way.
constexpr uint32_t kBurstDueMarginMs = 100;

// For a split when a connection frees up: how far past its position the
// range's mirror may already have sent, judged by how its bytes arrive
// (DownloadItem::NoteArrival). A cut beyond that point costs nothing: the
// cut transfer asks again for its shorter range before more is sent.
// - Quiet for longer than the gap between the blocks of one run: the mirror
//   waits for its next burst, so only what has reached the connection is
//   here; unless that burst is due (the time between the last two runs has
//   nearly passed since this one began), when it may bring a whole burst.
// - In a run that has lasted a second: a steady flow, with little on its way
//   (and a range that has waited a second for its first byte has a mirror
//   that sends nothing).
// - In a younger run, after earlier bursts (a new request's included, before
//   its first byte): the burst may bring as much as the largest so far (at
//   most a second of the range's pace), less what it already brought.
// - In a younger run with no burst known: a burst of a size not known yet,
//   or the first one about to come; the range is not cut (UINT64_MAX).
uint64_t SplitInFlightBound(const DownloadItem& item, uint32_t now) {
  const uint64_t ahead = item.received_ahead.load();
  // Signed: the worker may have stamped a newer tick after `now` was read.
  const int32_t quiet_ms = static_cast<int32_t>(now - item.last_data_tick.load());
  const int32_t run_ms = static_cast<int32_t>(now - item.run_start_tick.load());
  const uint64_t largest = item.largest_run.load();
  const uint64_t burst = std::min(largest, InFlightBound(item, now));
  // A run without a byte yet is a new request's: its first burst is coming.
  if (quiet_ms > static_cast<int32_t>(kArrivalGapMs) && item.run_bytes.load() > 0) {
    const uint32_t period_ms = item.run_period_ms.load();
    const bool due = largest != 0 && period_ms != 0 &&
                     run_ms + static_cast<int32_t>(kBurstDueMarginMs) >= static_cast<int32_t>(period_ms);
    return due ? std::max(ahead, burst) : ahead;
  }
  if (run_ms >= static_cast<int32_t>(kSteadyRunMs)) return ahead;
  if (largest == 0) return UINT64_MAX;
  const uint64_t run = item.run_bytes.load();
  return std::max(ahead, burst > run ? burst - run : 0);
}

}  // namespace

Dispatcher::Dispatcher(IDispatchHost& host, DispatchTiming timing) : host_(host), timing_(timing) {}

void Dispatcher::Run() {
  LogPrintf("Download_Dispatch Begining.\n");
  while (WaitForPass()) {
    host_.BeforePass();
    if (!host_.DispatchRunning() || !Pass()) break;
  }
  host_.AfterDispatch();
  LogPrintf("Download_Dispatch Endding.\n");
}

void Dispatcher::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

bool Dispatcher::WaitForPass() {
  if (!host_.DispatchRunning()) return false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    uint32_t wait_ms = split_soon_ ? std::min(timing_.split_retry_ms, timing_.period_ms) : timing_.period_ms;
    wait_ms = std::min(wait_ms, next_look_ms_);
    wake_.wait_for(lock, std::chrono::milliseconds(wait_ms), [this] { return woken_; });
    woken_ = false;
    split_soon_ = false;
    next_look_ms_ = UINT32_MAX;
  }
  return host_.DispatchRunning();
}

bool Dispatcher::Pass() {
  // Items added during this pass wait for the next one.
  const size_t count = host_.Items().Count();
  for (size_t id = 0; id < count && host_.DispatchRunning(); ++id) {
    const DownloadItemPtr item = host_.Items().Get(static_cast<int32_t>(id));
    if (!item) continue;
    switch (item->status.load()) {
      case E_Status_Fail:
        if (!HandleFailed(item)) return false;
        break;
      case E_Status_Runing:
        HandleRunning(item);
        break;
      case E_Status_Succeed:
        HandleSucceeded(item);
        break;
      default:
        break;
    }
  }
  return true;
}

bool Dispatcher::HandleFailed(const DownloadItemPtr& item) {
  const uint64_t current = item->current.load();
  const uint64_t last = item->end.load();
  if (current >= last + 1) {
    // The range was complete when the transfer failed (the server kept
    // sending past its end, or the range was shortened).
    item->status.store(E_Status_StopByDispatch);
    return true;
  }
  ItemOrigin next = HandOverOrigin(*item);
  const std::string url = TakeOverUrl(next, AvoidList(next, item->url), item->url, SwitchReasonCode::Failure);
  if (url.empty()) {
    if (RetryOnItsOwnMirror(item)) return true;
    LogPrintf("Download_Dispatch : download error fail , ID(%d).\n", item->id);
    host_.GiveUp(item->Info());
    return false;
  }
  const DownloadItemPtr replacement = host_.Items().Add(url, current, last, TickCountMs(), std::move(next));
  Pause();
  item->status.store(E_Status_Replaced);
  host_.StartItem(replacement);
  return true;
}

bool Dispatcher::RetryOnItsOwnMirror(const DownloadItemPtr& item) {
  const int32_t tries = item->origin.drop_retries;
  if (tries >= timing_.drop_retries || !IsDroppedConnection(item->transfer_result.load())) return false;
  const uint32_t pause_ms = timing_.first_drop_pause_ms << tries;
  const uint32_t now = TickCountMs();
  if (now - item->end_tick.load() < pause_ms) return true;  // a later pass starts it
  ItemOrigin next = HandOverOrigin(*item);
  next.drop_retries = tries + 1;
  LogPrintf("Download_Dispatch : range ID(%d) lost its connection; try %d on the same mirror.\n", item->id,
            tries + 1);
  const DownloadItemPtr replacement =
      host_.Items().Add(item->url, item->current.load(), item->end.load(), now, std::move(next));
  item->status.store(E_Status_Replaced);
  host_.StartItem(replacement);
  return true;
}

void Dispatcher::HandleRunning(const DownloadItemPtr& item) {
  if (HandOverSlowRange(item)) return;
  const uint64_t size = host_.FileSize();
  if (size > 0 && static_cast<double>(host_.DownloadedBytes()) / static_cast<double>(size) > timing_.no_restart_fraction) {
    return;
  }
  if (host_.CdnKnown() && host_.IsCdnMirrorUrl(item->url)) return;
  const uint32_t now = TickCountMs();
  // Signed: the worker may have stamped a newer tick after `now` was read.
  const int32_t quiet_ms = static_cast<int32_t>(now - item->last_data_tick.load());
  if (quiet_ms < static_cast<int32_t>(timing_.stall_ms)) return;

  ItemOrigin next = HandOverOrigin(*item);
  const std::string url = TakeOverUrl(next, AvoidList(next, item->url), item->url, SwitchReasonCode::Stall);
  if (url.empty()) return;  // libcurl's own low-speed limit ends it
  const uint64_t current = item->current.load();
  const DownloadItemPtr replacement = host_.Items().Add(url, current, item->end.load(), now, std::move(next));
  item->end.store(current);
  Pause();
  item->status.store(E_Status_StopByDispatch);  // its transfer aborts at the next progress report
  host_.StartItem(replacement);
}

// A mirror that trickles is never silent, so the stall rule never sees it,
// and its last piece is too small to split: judged by when it will finish,
// at any stage of the download, its rest goes to a mirror that would fetch
// it in a fraction of that time.
bool Dispatcher::HandOverSlowRange(const DownloadItemPtr& item) {
  if (host_.CdnKnown() && host_.IsCdnMirrorUrl(item->url)) return false;
  const uint32_t now = TickCountMs();
  const DownloadItemInfo info = item->Info();
  if (info.end <= info.current) return false;
  const uint32_t age_ms = now - info.start_tick;
  if (age_ms < timing_.stall_ms) {
    // Judged when it comes of age, not up to a period later: once the other
    // ranges have finished, passes come only with the period.
    next_look_ms_ = std::min(next_look_ms_, timing_.stall_ms - age_ms);
    return false;
  }
  const uint64_t speed = AverageSpeed(info, now);
  if (speed == 0) return false;  // silent: the stall rule's case
  const uint64_t remaining = info.end - info.current;
  const uint64_t own_ms = MillisecondsToFinish(remaining, speed);
  const uint64_t other_speed = FastestSpeedApartFrom(item->url, now);
  if (other_speed <= speed) return false;
  // A new transfer costs its start; the margin keeps a mirror that is merely
  // slower than the others where it is.
  const uint64_t other_ms = MillisecondsToFinish(remaining, other_speed) + timing_.stall_ms;
  if (own_ms <= timing_.slow_range_factor * other_ms || remaining <= speed) return false;

  ItemOrigin next = HandOverOrigin(*item);
  const std::string url = TakeOverUrl(next, AvoidList(next, item->url), item->url, SwitchReasonCode::Stall);
  if (url.empty()) return false;
  // Cut under the worker's lock, keeping about a second of its pace and at
  // least what has already arrived: none of it is fetched twice.
  uint64_t piece_start = 0;
  if (!host_.CutRange(*item, std::max(speed, InFlightBound(*item, now)), &piece_start)) return false;
  LogPrintf("Download_Dispatch : range ID(%d) at %llu B/s would need %llu s; its rest goes to another mirror.\n",
            item->id, static_cast<unsigned long long>(speed), static_cast<unsigned long long>(own_ms / 1000));
  const DownloadItemPtr replacement = host_.Items().Add(url, piece_start, info.end, now, std::move(next));
  host_.StartItem(replacement);
  return true;
}

uint64_t Dispatcher::FastestSpeedApartFrom(const std::string& url, uint32_t now) const {
  return BestSpeed(host_.Items(), now, [&url](const std::string& other) { return other != url; });
}

std::string Dispatcher::TakeOverUrl(const ItemOrigin& origin, const std::vector<std::string>& avoid,
                                    const std::string& given_up_url, SwitchReasonCode reason) {
  std::string url = origin.repair_chunk >= 0 ? host_.RepairUrlAvoiding(avoid) : host_.BestUrlAvoiding(avoid);
  if (!url.empty()) return url;
  if (!host_.CdnKnown() || CdnAvoided(avoid)) return std::string();
  return host_.SwitchToCdn(given_up_url, reason);
}

bool Dispatcher::CdnAvoided(const std::vector<std::string>& avoid) const {
  return std::any_of(avoid.begin(), avoid.end(), [this](const std::string& url) { return host_.IsCdnMirrorUrl(url); });
}

DownloadItemPtr Dispatcher::PickRangeToSplit(uint32_t now, bool* held_back) const {
  *held_back = false;
  std::vector<DownloadItemPtr> candidates;
  std::vector<RangePace> paces;
  for (const DownloadItemPtr& item : host_.Items().Items()) {
    if (item->status.load() != E_Status_Runing) continue;
    // A repair stays whole on the one mirror chosen for it, so each repair
    // of a chunk tries exactly one mirror that has not served it yet.
    if (item->origin.repair_chunk >= 0) continue;
    const DownloadItemInfo info = item->Info();
    const uint64_t remaining = info.end > info.current ? info.end - info.current : 0;
    const uint64_t speed = AverageSpeed(info, now);
    if (!WorthSplitting(remaining, speed)) continue;
    // A cut must leave a piece beyond what may be on its way already.
    const uint64_t in_flight = SplitInFlightBound(*item, now);
    if (in_flight >= remaining || remaining - in_flight < timing_.smallest_piece) {
      *held_back = true;
      continue;
    }
    candidates.push_back(item);
    paces.push_back({remaining, speed});
  }
  const int picked = LatestToFinish(paces);
  return picked < 0 ? DownloadItemPtr() : candidates[static_cast<size_t>(picked)];
}

// Large ranges are split, and so is the tail of a slow range that would keep
// the download waiting; each part keeps at least the smallest piece.
bool Dispatcher::WorthSplitting(uint64_t remaining, uint64_t speed) const {
  if (remaining < 2 * timing_.smallest_piece) return false;
  if (remaining >= timing_.smallest_split) return true;
  return speed != 0 && MillisecondsToFinish(remaining, speed) > timing_.late_finish_ms;
}

uint64_t Dispatcher::SpeedOfUrl(const std::string& url, uint32_t now) const {
  return BestSpeed(host_.Items(), now, [&url](const std::string& other) { return other == url; });
}

void Dispatcher::HandleSucceeded(const DownloadItemPtr& item) {
  int32_t running = 0;
  for (const DownloadItemPtr& other : host_.Items().Items()) {
    if (other->status.load() == E_Status_Runing) ++running;
  }
  if (running >= host_.TargetTransfers()) return;
  const uint32_t now = TickCountMs();
  bool held_back = false;
  const DownloadItemPtr picked = PickRangeToSplit(now, &held_back);
  if (!picked) {
    // The free connection waits only until the burst is over.
    split_soon_ = split_soon_ || held_back;
    return;
  }
  const uint64_t current = picked->current.load();
  const uint64_t last = picked->end.load();
  if (last <= current) return;
  const uint64_t remaining = last - current;
  const uint64_t old_speed = AverageSpeed(picked->Info(), now);

  // The piece is a new range: it keeps only the mirrors that damaged the
  // chunk it may repair.
  ItemOrigin origin;
  origin.role = ItemRole::Split;
  origin.repair_chunk = picked->origin.repair_chunk;
  origin.damaged_by = picked->origin.damaged_by;
  std::string url = host_.BestUrlAvoiding(AvoidList(origin, picked->url));
  if (url.empty()) {
    if (host_.CdnKnown() && !CdnAvoided(origin.damaged_by)) {
      url = host_.SwitchToCdn(item->url, SwitchReasonCode::NewParallelRange);
    } else if (!Contains(origin.damaged_by, item->url)) {
      url = item->url;  // its mirror is free now
    } else {
      return;
    }
  }
  const uint64_t share = HandOverShare(remaining, old_speed, SpeedOfUrl(url, now));
  const uint64_t keep =
      std::max({remaining - share, timing_.smallest_piece, SplitInFlightBound(*picked, now)});
  if (keep >= remaining || remaining - keep < timing_.smallest_piece) return;
  // The range is cut before its new part starts: cut after, its worker could
  // already have fetched the part handed over (a burst at the start of a
  // transfer is fast), and the bytes would be fetched and counted twice.
  uint64_t piece_start = 0;
  if (!host_.CutRange(*picked, keep, &piece_start)) return;
  const DownloadItemPtr piece = host_.Items().Add(url, piece_start, last, now, std::move(origin));
  host_.StartItem(piece);
}

void Dispatcher::Pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(timing_.start_pause_ms)); }
