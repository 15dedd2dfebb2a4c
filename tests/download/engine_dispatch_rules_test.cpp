// The dispatcher's rules through its host seam, one pass at a time, with a
// fake host: which range is handed over, split or given up, to which mirror,
// and what is recorded; and the engine's thread group and chunk records.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/system/clock.h"
#include "download/dispatch/dispatcher.h"
#include "download/dispatch/range_pace.h"
#include "download/engine/chunk_writers.h"
#include "download/engine/thread_group.h"

namespace {

const std::string kA = "http://127.0.1.2/download/p.exe";
const std::string kB = "http://127.0.1.3/download/p.exe";
const std::string kCdn = "http://127.0.1.11/download/p.exe";

// A host whose mirrors are a table of speeds. Run() makes exactly one pass:
// the second BeforePass turns the running flag off.
class FakeHost final : public IDispatchHost {
 public:
  bool DispatchRunning() const override { return running; }
  ItemTable& Items() override { return items; }
  uint64_t FileSize() const override { return file_size; }
  uint64_t DownloadedBytes() const override { return downloaded; }
  int32_t TargetTransfers() const override { return target; }
  bool CdnKnown() const override { return cdn_known; }
  bool IsCdnMirrorUrl(const std::string& url) const override { return cdn_known && url == kCdn; }
  std::string BestUrlAvoiding(const std::vector<std::string>& avoid) override {
    std::string best;
    uint32_t best_speed = 0;
    for (const auto& [url, speed] : live) {
      if (std::find(avoid.begin(), avoid.end(), url) == avoid.end() && speed > best_speed) {
        best = url;
        best_speed = speed;
      }
    }
    return best;
  }
  std::string RepairUrlAvoiding(const std::vector<std::string>& avoid) override { return BestUrlAvoiding(avoid); }
  std::string SwitchToCdn(const std::string& given_up_url, SwitchReasonCode reason) override {
    switches.push_back({given_up_url, reason});
    return kCdn;
  }
  bool CutRange(DownloadItem& item, uint64_t keep, uint64_t* piece_start) override {
    const uint64_t current = item.current.load();
    if (current > item.end.load() || item.end.load() - current <= keep) return false;
    *piece_start = current + keep;
    item.end.store(*piece_start);
    return true;
  }
  void StartItem(const DownloadItemPtr& item) override {
    started.push_back(item);
    ++started_count;
  }
  void GiveUp(const DownloadItemInfo& item) override {
    gave_up = item.id;
    running = false;
  }
  void BeforePass() override {
    if (++passes > last_pass) {
      running = false;
    } else if (on_pass) {
      on_pass(passes.load());
    }
  }
  void AfterDispatch() override {}

  ItemTable items;
  std::map<std::string, uint32_t> live;  // mirror URL -> speed of its fastest item
  uint64_t file_size = 10000000;
  uint64_t downloaded = 0;
  int32_t target = 2;
  bool cdn_known = false;
  std::atomic<bool> running{true};
  std::atomic<int> passes{0};
  int last_pass = 1;
  std::function<void(int)> on_pass;  // before each pass up to last_pass
  std::vector<std::pair<std::string, SwitchReasonCode>> switches;
  std::vector<DownloadItemPtr> started;
  std::atomic<int> started_count{0};  // for a test that reads it while the dispatcher runs
  int32_t gave_up = -1;
};

struct ItemSpec {
  std::string url;
  uint64_t start, current, end;
  int32_t status;
  uint32_t quiet_ms = 0;  // since its last data
  std::vector<std::string> failed_on = {};
  int64_t repair_chunk = -1;
  uint32_t running_ms = 0;  // since its start; at least quiet_ms
  int32_t transfer_result = 0;  // a failed range's libcurl result; it ended quiet_ms ago
  int32_t drop_retries = 0;
};

struct RuleCase {
  const char* name;
  std::vector<ItemSpec> items;
  std::map<std::string, uint32_t> live;
  bool cdn_known = false;
  uint64_t downloaded = 0;
  // Expected after one pass.
  int32_t first_status;          // item 0
  uint64_t first_end;            // item 0
  std::string new_url;           // "" when no item is started
  uint64_t new_start = 0, new_end = 0;
  ItemRole new_role = ItemRole::HandOver;
  bool gives_up = false;
  std::vector<SwitchReasonCode> reasons = {};
  // How far a cut may lie from first_end and new_start: a cut that keeps a
  // second of a range's pace depends on the pass's own clock.
  uint64_t cut_slack = 0;
};

std::vector<RuleCase> RuleCases() {
  constexpr int32_t kRun = E_Status_Runing, kFail = E_Status_Fail, kOk = E_Status_Succeed;
  constexpr int32_t kStop = E_Status_StopByDispatch, kRepl = E_Status_Replaced;
  constexpr uint32_t kStalled = 7000;
  constexpr int32_t kDropped = 18;  // CURLE_PARTIAL_FILE
  return {
      {"failed range goes to the fastest other mirror from where its data stopped",
       {{kA, 0, 400, 999, kFail}}, {{kA, 900}, {kB, 500}}, false, 0, kRepl, 999, kB, 400, 999},
      {"a range that failed after its last byte counts complete",
       {{kA, 0, 1000, 999, kFail}}, {{kB, 500}}, false, 0, kStop, 999, ""},
      {"no other mirror: the CDN takes a failed range and the reason is recorded",
       {{kA, 0, 400, 999, kFail}}, {}, true, 0, kRepl, 999, kCdn, 400, 999, ItemRole::HandOver, false,
       {SwitchReasonCode::Failure}},
      {"a CDN range whose connection dropped waits for its pause",
       {{kCdn, 0, 400, 999, kFail, 500, {}, -1, 0, kDropped}}, {{kCdn, 800}}, true, 0, kFail, 999, ""},
      {"after its pause a dropped CDN range goes back to the CDN",
       {{kCdn, 0, 400, 999, kFail, 1500, {}, -1, 0, kDropped}}, {{kCdn, 800}}, true, 0, kRepl, 999, kCdn, 400, 999},
      {"a dropped CDN range with its tries used up gives up",
       {{kCdn, 0, 400, 999, kFail, 60000, {}, -1, 0, kDropped, 3}}, {{kCdn, 800}}, true, 0, kFail, 999, "", 0, 0,
       ItemRole::HandOver, true},
      {"a failed CDN range with no other mirror gives up",
       {{kCdn, 0, 400, 999, kFail}}, {{kCdn, 800}}, true, 0, kFail, 999, "", 0, 0, ItemRole::HandOver, true},
      {"a range that got nothing from the only other mirror does not go back there",
       {{kA, 0, 0, 999, kFail, 0, {kB}}}, {{kB, 700}}, false, 0, kFail, 999, "", 0, 0, ItemRole::HandOver, true},
      {"a range that made progress may go back to a mirror it failed on before",
       {{kA, 0, 10, 999, kFail, 0, {kB}}}, {{kB, 700}}, false, 0, kRepl, 999, kB, 10, 999},
      {"a stalled range is cut at its position and the rest handed over",
       {{kA, 0, 300, 999, kRun, kStalled}}, {{kA, 100}, {kB, 500}}, false, 0, kStop, 300, kB, 300, 999},
      {"nothing is handed over for a stall once 90 % has arrived",
       {{kA, 0, 300, 999, kRun, kStalled}}, {{kB, 500}}, false, 9000001, kRun, 999, ""},
      {"ranges on the CDN are never stalled",
       {{kCdn, 0, 300, 999, kRun, kStalled}}, {{kB, 500}}, true, 0, kRun, 999, ""},
      {"a stall with no other mirror turns to the CDN",
       {{kA, 0, 300, 999, kRun, kStalled}}, {}, true, 0, kStop, 300, kCdn, 300, 999, ItemRole::HandOver, false,
       {SwitchReasonCode::Stall}},
      {"a stall with no other mirror and no CDN is left to libcurl's low-speed limit",
       {{kA, 0, 300, 999, kRun, kStalled}}, {}, false, 0, kRun, 999, ""},
      {"a finished range frees a connection: the largest open range is split in half",
       {{kA, 0, 0, 2000000, kRun, 1000}, {kB, 2000001, 3000000, 3000000, kOk}}, {{kA, 100}, {kB, 500}}, false, 0,
       kRun, 1000000, kB, 1000000, 2000000, ItemRole::Split},
      {"a repair is never split",
       {{kA, 0, 0, 2000000, kRun, 0, {}, 3}, {kB, 2000001, 3000000, 3000000, kOk}}, {{kA, 100}, {kB, 500}}, false, 0,
       kRun, 2000000, ""},
      {"a range with less than 512,000 bytes left is not split",
       {{kA, 0, 0, 511999, kRun}, {kB, 512000, 600000, 600000, kOk}}, {{kB, 500}}, false, 0, kRun, 511999, ""},
      {"a split with no other mirror goes to the CDN",
       {{kA, 0, 0, 2000000, kRun, 1000}, {kB, 2000001, 3000000, 3000000, kOk}}, {{kA, 100}}, true, 0, kRun, 1000000, kCdn,
       1000000, 2000000, ItemRole::Split, false, {SwitchReasonCode::NewParallelRange}},
      {"a trickling range is judged by when it will finish and its rest handed over",
       {{kA, 0, 3000, 100000, kRun, 0, {}, -1, 10000}, {kB, 200000, 1200000, 5000000, kRun, 0, {}, -1, 1000}},
       {{kA, 100}, {kB, 500}}, false, 9000001, kRun, 3300, kB, 3300, 100000, ItemRole::HandOver, false, {}, 5},
      {"a mirror merely slower than the others keeps its range",
       {{kA, 0, 300000, 1000000, kRun, 0, {}, -1, 10000}, {kB, 2000000, 3000000, 5000000, kRun, 0, {}, -1, 1000}},
       {{kA, 100}, {kB, 500}}, false, 0, kRun, 1000000, ""},
      {"a range younger than the stall limit is not judged by its pace yet",
       {{kA, 0, 900, 100000, kRun, 0, {}, -1, 3000}, {kB, 200000, 1200000, 5000000, kRun, 0, {}, -1, 1000}},
       {{kA, 100}, {kB, 500}}, false, 0, kRun, 100000, ""},
      {"a split with no other mirror and no CDN goes to the finished range's mirror",
       {{kA, 0, 0, 2000000, kRun, 1000}, {kB, 2000001, 3000000, 3000000, kOk}}, {{kA, 100}}, false, 0, kRun, 1000000, kB,
       1000000, 2000000, ItemRole::Split},
  };
}

TEST(EngineDispatchRules, OnePassOverEachSituation) {
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.live = c.live;
    host.cdn_known = c.cdn_known;
    host.downloaded = c.downloaded;
    const uint32_t now = TickCountMs();
    for (const ItemSpec& spec : c.items) {
      ItemOrigin origin;
      origin.failed_on = spec.failed_on;
      origin.repair_chunk = spec.repair_chunk;
      origin.drop_retries = spec.drop_retries;
      const uint32_t started = now - std::max(spec.quiet_ms, spec.running_ms);
      const DownloadItemPtr item = host.items.Add(spec.url, spec.start, spec.end, started, origin);
      item->last_data_tick.store(now - spec.quiet_ms);
      item->transfer_result.store(spec.transfer_result);
      if (spec.status != E_Status_Runing) item->end_tick.store(now - spec.quiet_ms);
      item->current.store(spec.current);
      item->status.store(spec.status);
      item->transfer_running.store(spec.status == E_Status_Runing);
    }
    DispatchTiming timing;
    timing.period_ms = 1;
    timing.start_pause_ms = 0;
    Dispatcher dispatcher(host, timing);
    dispatcher.Run();

    const DownloadItemPtr first = host.items.Get(0);
    EXPECT_EQ(first->status.load(), c.first_status);
    EXPECT_NEAR(static_cast<double>(first->end.load()), static_cast<double>(c.first_end), c.cut_slack);
    EXPECT_EQ(host.gave_up, c.gives_up ? 0 : -1);
    if (c.new_url.empty()) {
      EXPECT_TRUE(host.started.empty());
    } else if (host.started.size() == 1) {
      const DownloadItem& added = *host.started[0];
      EXPECT_EQ(added.url, c.new_url);
      EXPECT_NEAR(static_cast<double>(added.start), static_cast<double>(c.new_start), c.cut_slack);
      EXPECT_EQ(added.end.load(), c.new_end);
      EXPECT_EQ(added.origin.role, c.new_role);
    } else {
      ADD_FAILURE() << host.started.size() << " items started";
    }
    std::vector<SwitchReasonCode> reasons;
    for (const auto& recorded : host.switches) reasons.push_back(recorded.second);
    EXPECT_EQ(reasons, c.reasons);
  }
}

// A hand-over keeps the repaired chunk and the mirrors that damaged it, and
// never goes to one of them.
TEST(EngineDispatchRules, RepairHandOversAvoidTheMirrorsThatDamagedTheChunk) {
  FakeHost host;
  host.live = {{kA, 900}, {kB, 100}};
  ItemOrigin origin;
  origin.role = ItemRole::Repair;
  origin.repair_chunk = 7;
  origin.damaged_by = {kA};
  const DownloadItemPtr repair = host.items.Add(kCdn, 0, 999, TickCountMs(), origin);
  repair->current.store(500);
  repair->status.store(E_Status_Fail);
  repair->transfer_running.store(false);
  DispatchTiming timing;
  timing.period_ms = 1;
  timing.start_pause_ms = 0;
  Dispatcher(host, timing).Run();
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_EQ(host.started[0]->url, kB);  // the faster kA damaged the chunk
  EXPECT_EQ(host.started[0]->origin.repair_chunk, 7);
  EXPECT_EQ(host.started[0]->origin.damaged_by, std::vector<std::string>{kA});
}

// A slow mirror must not set the pace: when a connection frees up, the range
// that will finish last at its own pace is split, and the slow range keeps
// only about what it fetches while the new one finishes the rest. Speeds are
// averages since a range started, so the cases give each range an age. A cut
// must not fall inside what the range's mirror has already sent: the cases
// give each range how its bytes arrive (a steady flow by default: one run
// since its start, its last block just now).
struct PaceItem {
  std::string url;
  uint64_t start, current, end;
  int32_t status;
  uint32_t age_ms;
  uint64_t ahead = 0;  // bytes its connection has received past its position
  uint32_t quiet_ms = 0;      // since its last block
  uint64_t largest_run = 0;   // the largest finished burst of its bytes; 0: none finished
  uint64_t run_bytes = 0;     // arrived in the current run; default: all it received
  int32_t run_age_ms = -1;    // since the current run began; default: age_ms
  uint32_t period_ms = 0;     // from the last burst's start to this run's; 0: not known
};

struct PaceCase {
  const char* name;
  std::vector<PaceItem> items;
  int32_t split_item;            // -1: nothing is split
  uint64_t kept_low, kept_high;  // bytes the split range keeps from its position
  std::string piece_url = kB;
};

TEST(EngineDispatchRules, TheRangeThatWillFinishLastIsSplitByPace) {
  constexpr int32_t kRun = E_Status_Runing, kOk = E_Status_Succeed;
  const std::vector<PaceCase> cases = {
      // kA: 100,000 bytes/s, 2,900,000 left (29 s); the kB range: 1,000,000 bytes/s, 3,000,000 left (3 s).
      {"the slow range is split although a fast one is larger, and keeps about a tenth",
       {{kA, 0, 100000, 3000000, kRun, 1000}, {kB, 3000001, 4000001, 7000000, kRun, 1000},
        {kB, 7000001, 8000001, 8000000, kOk, 1000}},
       0, 255000, 270000},
      // Its share would be 81,818 bytes (9 s at 100,000 bytes/s against 1 s on kB); its mirror
      // sends a second's worth (100,000 bytes) at once, and 10,000 of this burst have arrived.
      {"a range in the middle of its mirror's burst keeps what the burst may still bring",
       {{kA, 0, 100000, 1000000, kRun, 1000, 0, 0, 100000, 10000, 5}, {kB, 1000001, 2000001, 4000000, kRun, 1000},
        {kB, 4000001, 5000001, 5000000, kOk, 1000}},
       0, 89000, 90000},
      // kA: 2,000,000 bytes/s in bursts of a second's worth, this one 500,000 bytes in; 1,600,000
      // left. Its share of the pace would keep 1,066,667; the burst may send 1,500,000 more.
      {"a bursting range keeps the rest of its burst although that is most of its tail",
       {{kA, 0, 2000000, 3600000, kRun, 1000, 0, 0, 2000000, 500000, 10},
        {kB, 3600001, 4600001, 4600000, kOk, 1000}},
       0, 1490000, 1500000},
      // kA: 500,000 bytes/s in bursts, quiet for 200 ms; kB: 2,000,000 bytes/s. The share keeps
      // 400,000 of the 2,000,000 left; nothing more is on its way until the next burst.
      {"a bursting range between two bursts keeps only its share",
       {{kA, 0, 500000, 2500000, kRun, 1000, 0, 200, 500000, 500000, 200},
        {kB, 2500001, 4500001, 4500000, kOk, 1000}},
       0, 395000, 405000},
      // The same, 960 ms after its last burst began: the next one, a second after the last, is due
      // and may bring 500,000 bytes before the cut transfer asks again.
      {"a bursting range whose next burst is due keeps that burst",
       {{kA, 0, 500000, 2500000, kRun, 1000, 0, 900, 500000, 500000, 960, 1000},
        {kB, 2500001, 4500001, 4500000, kOk, 1000}},
       0, 495000, 500000},
      // The same range has just asked again for its shortened rest: the new request's first
      // burst (a whole one) is coming although its last block is 900 ms old.
      {"a range that asked again keeps a whole burst until its first byte",
       {{kA, 0, 500000, 2500000, kRun, 1000, 0, 900, 500000, 0, 30, 1000},
        {kB, 2500001, 4500001, 4500000, kOk, 1000}},
       0, 495000, 500000},
      {"a bursting range whose next burst would bring all it lacks is not cut",
       {{kA, 0, 2000000, 3600000, kRun, 1000, 0, 900, 2000000, 2000000, 960, 1000},
        {kB, 3600001, 4600001, 4600000, kOk, 1000}},
       -1, 0, 0},
      // After bursts, a run that has gone on for a second without a quiet gap is a steady flow.
      {"a run that has lasted a second is steady whatever came before it",
       {{kA, 0, 1000000, 3000000, kRun, 2000, 0, 0, 500000, 400000, 1200},
        {kB, 3000001, 5000001, 5000000, kOk, 1000}},
       0, 395000, 405000},
      // The same range sending evenly: one run since it started, its last block just now.
      {"a range that sends evenly keeps only its share",
       {{kA, 0, 500000, 2500000, kRun, 1000, 10000}, {kB, 2500001, 4500001, 4500000, kOk, 1000}},
       0, 395000, 405000},
      // kA started 300 ms ago and its first burst is still arriving: it would finish last
      // (1.2 s at 2,000,000 bytes/s) but may send any part of its rest; kB (1 s) is split.
      {"a range in its first burst is not cut; the next latest is split instead",
       {{kA, 0, 600000, 3000000, kRun, 300}, {kB, 3000001, 4000001, 5000000, kRun, 1000, 0, 100, 1000000, 1000000, 100},
        {kB, 5000001, 6000001, 6000000, kOk, 1000}},
       1, 330000, 337000, kA},
      {"a range whose first byte has not arrived within a second of its start is not cut",
       {{kA, 0, 0, 3000000, kRun, 300, 0, 300}, {kB, 3000001, 3000001, 3000000, kOk, 1000}}, -1, 0, 0},
      // kA: 2,000,000 bytes/s evenly, 1,600,000 left (0.8 s); kB finishes the rest at 1,000,000 bytes/s.
      {"a tail shorter than a second of its pace is still split, keeping at most half of it",
       {{kA, 0, 2000000, 3600000, kRun, 1000}, {kB, 3600001, 4600001, 4600000, kOk, 1000}},
       0, 800000, 1066667},
      {"a split never cuts inside the bytes that have reached the range's connection",
       {{kA, 0, 100000, 1000000, kRun, 1000, 400000}, {kB, 1000001, 2000001, 4000000, kRun, 1000},
        {kB, 4000001, 5000001, 5000000, kOk, 1000}},
       0, 395000, 405000},
      {"a slow range's tail below 512,000 bytes that needs 3 s more is split",
       {{kA, 0, 100000, 400000, kRun, 1000}, {kB, 400001, 1400001, 1400000, kOk, 1000}}, 0, 65536, 40000 + 65536},
      // 150,000 bytes at 100,000 bytes/s: a rate-limited mirror sends them in two bursts a second
      // apart; a free connection on kB fetches all but the smallest piece at once.
      {"a slow range's tail that needs 1.5 s more is split",
       {{kA, 0, 100000, 250000, kRun, 1000}, {kB, 250001, 1250001, 1250000, kOk, 1000}}, 0, 65536, 65536},
      {"a slow range's tail that finishes within a second is left alone",
       {{kA, 0, 200000, 380000, kRun, 1000}, {kB, 380001, 1380001, 1380000, kOk, 1000}}, -1, 0, 0},
      // kA's tail would finish late (1.2 s) but is too small to split; the kB range (200,000
      // bytes/s, 600,000 left: 3 s) is split, keeping two thirds against kA's 100,000 bytes/s.
      {"a range too small to split does not keep a larger one from being split",
       {{kA, 0, 100000, 220000, kRun, 1000}, {kB, 220001, 420001, 1020000, kRun, 1000},
        {kB, 1020001, 2020001, 2020000, kOk, 1000}},
       1, 395000, 405000, kA},
      {"equal speeds: the largest range is split in half, as before",
       {{kA, 0, 1000000, 5000000, kRun, 1000}, {kB, 5000001, 6000001, 7000000, kRun, 1000},
        {kB, 7000001, 8000001, 8000000, kOk, 1000}},
       0, 1990000, 2010000},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.live = {{kA, 100000}, {kB, 1000000}};
    host.target = static_cast<int32_t>(c.items.size());
    const uint32_t now = TickCountMs();
    for (const PaceItem& spec : c.items) {
      const DownloadItemPtr item = host.items.Add(spec.url, spec.start, spec.end, now - spec.age_ms, ItemOrigin());
      item->current.store(spec.current);
      item->received_ahead.store(spec.ahead);
      item->last_data_tick.store(now - spec.quiet_ms);
      item->largest_run.store(spec.largest_run);
      item->run_bytes.store(spec.run_bytes != 0 || spec.largest_run != 0 ? spec.run_bytes : spec.current - spec.start);
      item->run_start_tick.store(now - static_cast<uint32_t>(spec.run_age_ms >= 0 ? spec.run_age_ms : static_cast<int32_t>(spec.age_ms)));
      item->run_period_ms.store(spec.period_ms);
      item->status.store(spec.status);
      item->transfer_running.store(spec.status == kRun);
      if (spec.status == kOk) item->end_tick.store(now);
    }
    DispatchTiming timing;
    timing.period_ms = 1;
    timing.start_pause_ms = 0;
    Dispatcher(host, timing).Run();

    if (c.split_item < 0) {
      EXPECT_TRUE(host.started.empty());
      continue;
    }
    ASSERT_EQ(host.started.size(), 1u);
    const PaceItem& split = c.items[static_cast<size_t>(c.split_item)];
    const DownloadItem& piece = *host.started[0];
    EXPECT_EQ(piece.url, c.piece_url);
    EXPECT_EQ(piece.end.load(), split.end);
    EXPECT_EQ(host.items.Get(c.split_item)->end.load(), piece.start);  // the two parts meet
    EXPECT_GE(piece.start - split.current, c.kept_low);
    EXPECT_LE(piece.start - split.current, c.kept_high);
  }
}

// A free connection that finds every range's mirror still sending (a burst
// arriving) looks again soon, not after the period (an hour here): the
// second pass, once the burst is over, splits. Bounded: the test stops the
// dispatcher itself once a range was split, or after 30 s.
TEST(EngineDispatchRules, ASplitHeldBackByABurstIsTriedAgainSoon) {
  FakeHost host;
  host.live = {{kA, 100000}, {kB, 1000000}};
  host.last_pass = 3;
  const uint32_t now = TickCountMs();
  // kA: its first burst is arriving (100 ms into a run, none known before).
  const DownloadItemPtr burst = host.items.Add(kA, 0, 3000000, now - 1000, ItemOrigin());
  burst->current.store(1000000);
  burst->run_bytes.store(1000000);
  burst->run_start_tick.store(now - 100);
  burst->last_data_tick.store(now);
  const DownloadItemPtr done = host.items.Add(kB, 3000001, 4000000, now - 1000, ItemOrigin());
  done->current.store(4000001);
  done->status.store(E_Status_Succeed);
  done->transfer_running.store(false);
  done->end_tick.store(now);
  host.target = 2;
  std::atomic<bool> split_in_first_pass{false};
  host.on_pass = [&](int pass) {
    if (pass != 2) return;
    split_in_first_pass = !host.started.empty();
    burst->last_data_tick.store(TickCountMs() - 200);  // the burst is over
  };
  DispatchTiming timing;
  timing.period_ms = 3600000;
  timing.start_pause_ms = 0;
  Dispatcher dispatcher(host, timing);
  std::thread run([&dispatcher] { dispatcher.Run(); });
  dispatcher.Wake();  // the finished range's worker returning
  for (int i = 0; i < 3000 && host.started_count == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool came_back = host.started_count != 0;
  host.running = false;
  dispatcher.Wake();
  run.join();

  EXPECT_TRUE(came_back) << "no split before the period";
  EXPECT_FALSE(split_in_first_pass);
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_EQ(host.started[0]->url, kB);
  EXPECT_EQ(host.started[0]->end.load(), 3000000u);
}

// A trickling range is judged by its pace once it is as old as the stall
// limit; with nothing else to wake the dispatcher, the pass that hands its
// rest over comes then, not a period (an hour here) later. Bounded as above.
TEST(EngineDispatchRules, ATricklingRangeIsJudgedWhenItComesOfAge) {
  FakeHost host;
  host.live = {{kA, 100}, {kB, 1000000}};
  host.last_pass = 3;
  DispatchTiming timing;
  timing.period_ms = 3600000;
  timing.start_pause_ms = 0;
  const uint32_t now = TickCountMs();
  // kA: 3,000 bytes in 5.9 s (about 500 bytes/s), 97,000 left; kB: 1,000,000 bytes/s.
  const DownloadItemPtr trickle = host.items.Add(kA, 0, 100000, now - (timing.stall_ms - 100), ItemOrigin());
  trickle->current.store(3000);
  trickle->last_data_tick.store(now);
  const DownloadItemPtr fast = host.items.Add(kB, 200000, 5000000, now - 1000, ItemOrigin());
  fast->current.store(1200000);
  fast->last_data_tick.store(now);
  Dispatcher dispatcher(host, timing);
  std::thread run([&dispatcher] { dispatcher.Run(); });
  dispatcher.Wake();
  for (int i = 0; i < 3000 && host.started_count == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool handed_over = host.started_count != 0;
  host.running = false;
  dispatcher.Wake();
  run.join();

  EXPECT_TRUE(handed_over) << "no pass when the range came of age";
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_EQ(host.started[0]->url, kB);
  EXPECT_EQ(host.started[0]->end.load(), 100000u);
}

// How a range's blocks make runs (DownloadItem::NoteArrival): what the
// dispatcher reads to tell a mirror that sends in bursts from one that sends
// evenly. Ticks are from the item's creation.
TEST(EngineArrivalRuns, BlocksMakeRunsAndBurstsAreRecorded) {
  struct Arrival {
    uint32_t at_ms;
    uint64_t bytes;  // 0: a new request begins a run here (BeginRun)
  };
  struct RunCase {
    const char* name;
    std::vector<Arrival> arrivals;
    uint64_t largest_run, run_bytes;
    uint32_t period_ms;
  };
  const std::vector<RunCase> cases = {
      {"blocks closer than the gap make one run", {{10, 100}, {40, 100}, {85, 100}}, 0, 300, 0},
      {"a quiet gap ends a burst: its size and the time to the next run are recorded",
       {{10, 100}, {20, 100}, {1010, 50}}, 200, 50, 1010},
      {"the largest burst is kept", {{10, 300}, {1000, 100}, {2000, 20}}, 300, 20, 1000},
      {"a run that went on for a second was a steady flow, not a burst",
       {{0, 10}, {40, 10}, {80, 10}, {120, 10}, {160, 10}, {200, 10}, {240, 10}, {280, 10}, {320, 10}, {360, 10},
        {400, 10}, {440, 10}, {480, 10}, {520, 10}, {560, 10}, {600, 10}, {640, 10}, {680, 10}, {720, 10},
        {760, 10}, {800, 10}, {840, 10}, {880, 10}, {920, 10}, {960, 10}, {1000, 10}, {1040, 10}, {1300, 10}},
       0, 10, 0},
      {"a new request begins a run whatever the gap", {{10, 100}, {20, 100}, {30, 0}, {40, 50}}, 200, 50, 30},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t created = 5000;
    DownloadItem item(0, kA, 0, 999999, created);
    for (const Arrival& arrival : c.arrivals) {
      const uint32_t now = created + arrival.at_ms;
      if (arrival.bytes == 0) {
        item.BeginRun(now);
        continue;
      }
      item.NoteArrival(now, arrival.bytes);
      item.last_data_tick.store(now);
    }
    EXPECT_EQ(item.largest_run.load(), c.largest_run);
    EXPECT_EQ(item.run_bytes.load(), c.run_bytes);
    EXPECT_EQ(item.run_period_ms.load(), c.period_ms);
  }
}

TEST(EngineRangePace, WhichRangeFinishesLastAndWhereToCut) {
  EXPECT_EQ(LatestToFinish({}), -1);
  EXPECT_EQ(LatestToFinish({{0, 500}, {0, 0}}), -1);                  // nothing left anywhere
  EXPECT_EQ(LatestToFinish({{100, 0}, {300, 0}, {200, 0}}), 1);      // no speed known: the largest
  EXPECT_EQ(LatestToFinish({{300, 0}, {300, 0}}), 0);                // the first wins ties
  EXPECT_EQ(LatestToFinish({{1000, 100}, {5000, 10000}}), 0);        // 10 s against 0.5 s
  EXPECT_EQ(LatestToFinish({{800, 0}, {900, 100}}), 1);              // unknown judged at the fastest known
  EXPECT_EQ(MillisecondsToFinish(1000, 500), 2000u);
  EXPECT_EQ(MillisecondsToFinish(UINT64_MAX / 10, UINT64_MAX / 1000), 100000u);  // no overflow
  EXPECT_EQ(MillisecondsToFinish(1, 0), UINT64_MAX);
  EXPECT_EQ(HandOverShare(1000, 0, 500), 500u);
  EXPECT_EQ(HandOverShare(1001, 500, 0), 500u);
  EXPECT_EQ(HandOverShare(1000, 100, 100), 500u);
  EXPECT_EQ(HandOverShare(1100, 100, 1000), 1000u);
  EXPECT_EQ(HandOverShare(UINT64_MAX, UINT64_MAX, UINT64_MAX) / 1000, UINT64_MAX / 2 / 1000);

  DownloadItemInfo item;
  item.start = 1000;
  item.current = 3000;
  item.start_tick = 5000;
  EXPECT_EQ(AverageSpeed(item, 7000), 1000u);  // running: until now
  item.end_tick = 6000;
  EXPECT_EQ(AverageSpeed(item, 9000), 2000u);  // finished: until it ended
  item.current = item.start;
  EXPECT_EQ(AverageSpeed(item, 9000), 0u);
}

TEST(EngineChunkWriters, EveryRangeThatWroteIntoTheChunkCounts) {
  auto item = [](int32_t id, const std::string& url, uint64_t start, uint64_t current, uint64_t end) {
    DownloadItemInfo info;
    info.id = id;
    info.url = url;
    info.start = start;
    info.current = current;
    info.end = end;
    return info;
  };
  const std::vector<DownloadItemInfo> items = {
      item(0, kA, 0, 1500, 1999),     // wrote 0..1499: into chunk 1000..1999
      item(1, kB, 1500, 1500, 2999),  // wrote nothing
      item(2, kCdn, 1800, 2000, 2999),  // wrote 1800..1999
      item(3, kB, 2000, 3000, 2999),    // wrote 2000..2999: after the chunk
  };
  EXPECT_EQ(ChunkWriters(items, 1000, 1999), (std::vector<std::string>{kA, kCdn}));
  EXPECT_EQ(LatestChunkWriter(items, 1000, 1999), kCdn);
  EXPECT_EQ(ChunkWriters(items, 3000, 3999), std::vector<std::string>{});
  EXPECT_EQ(LatestChunkWriter(items, 3000, 3999), "");
}

// Threads are joined as they end: however many short-lived threads a
// download starts (one per hand-over), the group holds only those running.
TEST(EngineThreadGroup, FinishedThreadsAreJoinedWhenTheNextStarts) {
  ThreadGroup group;
  size_t most = 0;
  for (int i = 0; i < 200; ++i) {
    std::atomic<bool> done{false};
    ASSERT_GT(group.Spawn(EngineThread::Range, [&done] { done.store(true); }), 0);
    most = std::max(most, group.Size());
    while (!done.load()) std::this_thread::yield();
  }
  EXPECT_LE(most, 2u);
  group.JoinAll();
  EXPECT_TRUE(group.Empty());
}

// A member that joins the group (a start from inside the event callback)
// joins every other thread and stays itself, to be joined later.
TEST(EngineThreadGroup, AMemberJoiningTheGroupNeverJoinsItself) {
  ThreadGroup group;
  std::atomic<bool> other_ended{false};
  std::atomic<bool> joined{false};
  group.Spawn(EngineThread::Range, [&other_ended] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    other_ended.store(true);
  });
  group.Spawn(EngineThread::Range, [&] {
    EXPECT_TRUE(group.IsMember());
    group.JoinAll();
    joined.store(other_ended.load());
  });
  while (group.Size() > 1 || !joined.load()) std::this_thread::yield();
  EXPECT_TRUE(joined.load());
  EXPECT_FALSE(group.IsMember());
  group.JoinAll();
  EXPECT_TRUE(group.Empty());
}

// A start the system refuses is an answer (-1), not an exception that would
// leave the engine's thread and end the program; the group goes on.
TEST(EngineThreadGroup, ARefusedStartIsReportedAndTheGroupGoesOn) {
  std::atomic<int> starts{0};
  ThreadGroup group([&starts](EngineThread role, std::function<void()> body) {
    if (starts.fetch_add(1) == 0) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    EXPECT_EQ(role, EngineThread::Dispatcher);
    return std::thread(std::move(body));
  });
  std::atomic<bool> ran{false};
  EXPECT_EQ(group.Spawn(EngineThread::Dispatcher, [&ran] { ran.store(true); }), -1);
  EXPECT_TRUE(group.Empty());
  EXPECT_GT(group.Spawn(EngineThread::Dispatcher, [&ran] { ran.store(true); }), 0);
  group.JoinAll();
  EXPECT_TRUE(ran.load());
}

}  // namespace
