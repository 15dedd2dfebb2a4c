// The mirror check's decisions, with the probes answered from a table: which
// mirrors are kept and in what order, when the CDN joins or stands alone,
// when the check fails, what every URL record says afterwards, and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "download/mirrors/mirror_check.h"
#include "tests/download/mirrors_log_capture.h"

namespace {

constexpr uint64_t kFileSize = 60939784;

// The number becomes the last part of the address, so 11 must stay unused: Mirror(11) would be the
// CDN's own URL.
std::string Mirror(int n) { return "http://127.0.0." + std::to_string(n) + "/download/Setup.exe"; }
const std::string kCdnUrl = "http://127.0.0.11/download/Setup.exe";
CdnIdentity Cdn() { return CdnIdentity{{"//127.0.0.11/"}, "//127.0.0.11/"}; }

// What one mirror answers, and how long each of its answers takes.
struct FakeMirror {
  std::string url;
  bool answered = true;
  uint32_t ping_ms = 10;
  // -1 stands for a size that could not be found out.
  int64_t size = static_cast<int64_t>(kFileSize);
  bool not_full = true;
  // Applies to each request separately: a mirror that is pinged, sized and asked for its capacity
  // takes three such delays.
  uint32_t delay_ms = 0;
};

// This helper and those below fill the leading fields by position and leave the rest at their
// defaults, so reordering FakeMirror's members would change what they build.
FakeMirror Good(int n, uint32_t ping_ms) { return FakeMirror{Mirror(n), true, ping_ms}; }
FakeMirror Silent(int n) { return FakeMirror{Mirror(n), false, 0}; }
// One byte too many is enough to disqualify a mirror, however fast it answers.
FakeMirror WrongSize(int n) { return FakeMirror{Mirror(n), true, 5, static_cast<int64_t>(kFileSize) + 1}; }
FakeMirror UnknownSize(int n) { return FakeMirror{Mirror(n), true, 5, -1}; }
// With a ping of 1 ms it would be sorted ahead of the good mirrors if its capacity were ignored.
FakeMirror Full(int n) { return FakeMirror{Mirror(n), true, 1, static_cast<int64_t>(kFileSize), false}; }
FakeMirror GoodCdn() { return FakeMirror{kCdnUrl, true, 0}; }
FakeMirror WrongSizeCdn() { return FakeMirror{kCdnUrl, true, 0, 12345}; }

// Answers from the table, each after the mirror's delay (cut short by the
// scope's stop flag); every request adds a log line as a real one would.
// Called from the check's probe threads at once.
class TableProber final : public IMirrorProber {
 public:
  // The map is filled here and just read afterwards, which is why the probe threads may look up
  // mirrors without the lock. It holds copies, so the caller's list need not outlive the prober.
  explicit TableProber(const std::vector<FakeMirror>& mirrors) {
    for (const FakeMirror& mirror : mirrors) mirrors_[mirror.url] = mirror;
  }
  // A request cut short fails, as a real one does.
  PingResult Ping(const std::string& url, const ProbeScope& scope) override {
    // at throws for an address that is not in the table, so a request for an unexpected URL does
    // not pass unnoticed.
    const FakeMirror& mirror = mirrors_.at(url);
    if (!Answer(url, scope, &pinged_)) return PingResult();
    return PingResult{mirror.answered, mirror.ping_ms};
  }
  int64_t ReportedSize(const std::string& url, const ProbeScope& scope) override {
    const FakeMirror& mirror = mirrors_.at(url);
    const bool in_time = Answer(url, scope, &sized_);
    // Goes to the list in the scope and not straight to the log, so the check decides where the
    // lines appear. The concurrency test relies on this for a stable order.
    scope.log_lines->push_back("size of " + url + (in_time ? "\n" : " cut short\n"));
    // A query cut short gives the same -1 as an unknown size, so the mirror fails the size
    // comparison either way.
    return in_time ? mirror.size : -1;
  }
  bool NetworkNotFull(const std::string& url, const ProbeScope& scope) override {
    const FakeMirror& mirror = mirrors_.at(url);
    const bool in_time = Answer(url, scope, &flagged_);
    scope.log_lines->push_back("capacity of " + url + (in_time ? "\n" : " cut short\n"));
    return in_time && mirror.not_full;
  }

  // The URLs asked, each list sorted: the probes run at once, in no order.
  std::vector<std::string> Pinged() const { return Sorted(pinged_); }
  std::vector<std::string> Sized() const { return Sorted(sized_); }
  std::vector<std::string> Flagged() const { return Sorted(flagged_); }
  int CutShort() const { return cut_short_.load(); }

 private:
  // Waits the mirror's delay; false when the stop flag came first.
  bool Answer(const std::string& url, const ProbeScope& scope, std::vector<std::string>* asked) {
    {
      // Held just to note the request and released before the wait; keeping it would make the
      // probes answer one by one.
      std::lock_guard<std::mutex> lock(mutex_);
      asked->push_back(url);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(mirrors_.at(url).delay_ms);
    // A delay of 0 skips the loop, so such a mirror answers even when the stop flag is already
    // set.
    while (std::chrono::steady_clock::now() < until) {
      if (scope.stop->load()) {
        // Several probe threads may get here at once without the mutex, hence the atomic counter.
        ++cut_short_;
        return false;
      }
      // Short naps let a raised stop flag be noticed after about a millisecond, even in a delay of
      // a minute.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  std::vector<std::string> Sorted(std::vector<std::string> urls) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::sort(urls.begin(), urls.end());
    return urls;
  }

  std::map<std::string, FakeMirror> mirrors_;
  // Mutable because the const list getters lock it too.
  mutable std::mutex mutex_;
  std::vector<std::string> pinged_, sized_, flagged_;
  std::atomic<int> cut_short_{0};
};

// Mirrors take the slots in order, so index i in a table is ID(i) in the log and all_urls[i] in
// the result. Slots left over stay invalid, and mirrors beyond the array are ignored.
DownloadJob JobFor(const std::vector<FakeMirror>& mirrors) {
  DownloadJob job;
  job.file_size = kFileSize;
  for (size_t i = 0; i < mirrors.size() && i < job.urls.size(); ++i) {
    job.urls[i].url = mirrors[i].url;
    job.urls[i].valid = true;
  }
  return job;
}

std::vector<std::string> UrlsOf(const std::vector<UrlCfg>& records) {
  std::vector<std::string> urls;
  for (const UrlCfg& record : records) urls.push_back(record.url);
  return urls;
}

// One table of mirrors and the whole verdict expected for it. expected_mirrors is ordered, fastest
// first, with an added CDN at the end; expected_cdn_known says whether the result carries a usable
// CDN, even if it was not needed in the list.
struct CheckCase {
  const char* name;
  std::vector<FakeMirror> mirrors;
  std::vector<std::string> expected_mirrors;
  HResult expected_result;
  int32_t expected_threads;
  bool expected_cdn_known;
  std::vector<std::string> expected_verdict_lines;  // the lines after the per-mirror ones
};

// These texts are compared with the logged lines character by character, so their odd spelling is
// part of what is checked; a corrected word here would make the tests fail.
const char kEmptyLine[] = "Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 0.\n";
const char kUsingCdnLine[] = "Download_CheckDownload: Using Ama now.\n";
const char kNoCdnLine[] = "Download_CheckDownload: ERROR : con't find Ama now.\n";
const char kFewLine[] = "Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 2.\n";
const char kAddCdnLine[] = "Download_CheckDownload: Add Ama now.\n";
const char kAddCdnFailLine[] = "Download_CheckDownload: Add Ama fail.\n";

// The rows cover the selection rule: mirrors that answer, have the right size and are not full are
// sorted by ping, and at most five are kept. With one or two left the CDN is appended; with none
// it stands alone with five ranges, or the check fails if there is no CDN. In the first row pings
// of 10, 20, 30, 40 and 50 ms pick mirrors 3, 5, 7, 2 and 9. The concurrency test runs the same
// rows, so a new one is checked in both places.
std::vector<CheckCase> Cases() {
  return {
      {"nine good mirrors and the CDN: the five fastest, the CDN kept aside",
       {Good(2, 40), Good(3, 10), Good(4, 90), Good(5, 20), Good(6, 70), Good(7, 30), Good(8, 80), Good(9, 50),
        Good(10, 60), GoodCdn()},
       {Mirror(3), Mirror(5), Mirror(7), Mirror(2), Mirror(9)},
       kS_OK,
       2,
       true,
       {}},
      {"equal ping times keep manifest order (Windows before 10 pings nothing)",
       {Good(2, 0), Good(3, 0), Good(4, 0), Good(5, 0), Good(6, 0), Good(7, 0), GoodCdn()},
       {Mirror(2), Mirror(3), Mirror(4), Mirror(5), Mirror(6)},
       kS_OK,
       2,
       true,
       {}},
      {"two qualify: the CDN is appended",
       {Silent(2), Good(3, 30), WrongSize(4), UnknownSize(5), Full(6), Good(7, 20), GoodCdn()},
       {Mirror(7), Mirror(3), kCdnUrl},
       kS_OK,
       2,
       true,
       {kFewLine, kAddCdnLine}},
      {"two qualify and no CDN",
       {Good(2, 30), Good(3, 20), Silent(4)},
       {Mirror(3), Mirror(2)},
       kS_OK,
       2,
       false,
       {kFewLine, kAddCdnFailLine}},
      {"three qualify: the CDN stays aside",
       {Good(2, 30), Good(3, 20), Good(4, 10), GoodCdn()},
       {Mirror(4), Mirror(3), Mirror(2)},
       kS_OK,
       2,
       true,
       {}},
      {"none qualifies: the CDN alone with five ranges",
       {Silent(2), WrongSize(3), Full(4), GoodCdn()},
       {kCdnUrl},
       kS_OK,
       5,
       true,
       {kEmptyLine, kUsingCdnLine}},
      {"none qualifies and no CDN: the check fails",
       {Silent(2), WrongSize(3), Full(4)},
       {},
       kE_FAIL,
       2,
       false,
       {kEmptyLine, kUsingCdnLine, kNoCdnLine}},
      {"a CDN with the wrong size is not used at all",
       {Silent(2), WrongSizeCdn()},
       {},
       kE_FAIL,
       2,
       false,
       {kEmptyLine, kUsingCdnLine, kNoCdnLine}},
      {"a full mirror is left out even when it is the fastest",
       {Full(2), Good(3, 50), Good(4, 60), Good(5, 70), GoodCdn()},
       {Mirror(3), Mirror(4), Mirror(5)},
       kS_OK,
       2,
       true,
       {}},
  };
}

TEST(MirrorCheckTableTest, KeepsTheRightMirrorsInTheRightOrder) {
  for (const CheckCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Created inside the loop, so that each case collects its own lines.
    MirrorsLogCapture log;
    DownloadJob job = JobFor(c.mirrors);
    TableProber prober(c.mirrors);
    MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);

    EXPECT_EQ(UrlsOf(result.mirrors), c.expected_mirrors);
    EXPECT_EQ(result.result, c.expected_result);
    EXPECT_EQ(result.error, c.expected_result == kS_OK ? DownloadError::NoError : DownloadError::DownloadCheckUrlError);
    EXPECT_EQ(result.threads_per_url, c.expected_threads);
    // The check also writes the thread count back into the job it was given, not just into its
    // result.
    EXPECT_EQ(job.threads_per_url, c.expected_threads);
    EXPECT_EQ(result.cdn.valid, c.expected_cdn_known);
    if (c.expected_cdn_known) {
      EXPECT_EQ(result.cdn.url, kCdnUrl);
      EXPECT_EQ(result.cdn.host, "//127.0.0.11/");
    }
    // Every slot leaves exactly one record, in manifest order.
    ASSERT_EQ(result.all_urls.size(), kUrlSlotCount);
    // Slots without a mirror get a record too, so an index means the same in the job and in the
    // result.
    for (size_t i = 0; i < kUrlSlotCount; ++i) EXPECT_EQ(result.all_urls[i].url, job.urls[i].url);

    std::vector<std::string> tail;
    for (const std::string& line : log.Lines()) {
      // rfind with position 0 tests for a prefix. Lines about single mirrors are dropped, and what
      // remains is the closing verdict; with two qualifying mirrors and a CDN that is kFewLine
      // followed by kAddCdnLine.
      if (line.rfind("Download_CheckDownload: ID(", 0) != 0 && line.rfind("Download_CheckPing", 0) != 0 &&
          line.rfind("size of ", 0) != 0 && line.rfind("capacity of ", 0) != 0) {
        tail.push_back(line);
      }
    }
    EXPECT_EQ(tail, c.expected_verdict_lines);
  }
}

// Sets a good mirror beside one that falls out at each stage, the ping, the size and the capacity,
// so the records show how far each was probed and which fields keep their defaults.
TEST(MirrorCheckTableTest, FillsEveryRecordFieldAndLogsEachMirror) {
  const std::vector<FakeMirror> mirrors = {Good(2, 17), Silent(3), WrongSize(4), Full(5), GoodCdn()};
  MirrorsLogCapture log;
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);

  const UrlCfg& good = result.all_urls[0];
  EXPECT_TRUE(good.valid);
  EXPECT_TRUE(good.ping_answered);
  // The ping time from the table must arrive unchanged, as the order of the mirrors depends on it.
  EXPECT_EQ(good.ping_time_ms, 17);
  EXPECT_EQ(good.host, "127.0.0.2");
  EXPECT_EQ(good.expected_size, static_cast<int64_t>(kFileSize));
  EXPECT_EQ(good.reported_size, static_cast<int64_t>(kFileSize));
  EXPECT_TRUE(good.network_not_full);

  const UrlCfg& silent = result.all_urls[1];
  EXPECT_FALSE(silent.valid);
  EXPECT_FALSE(silent.ping_answered);
  EXPECT_EQ(silent.host, "127.0.0.3");
  EXPECT_EQ(silent.reported_size, 0);  // never asked

  const UrlCfg& wrong = result.all_urls[2];
  EXPECT_FALSE(wrong.valid);
  EXPECT_EQ(wrong.reported_size, static_cast<int64_t>(kFileSize) + 1);
  EXPECT_FALSE(wrong.network_not_full);  // a mirror with the wrong size is not asked

  const UrlCfg& full = result.all_urls[3];
  // valid covers the ping and the size but not the capacity, so a full mirror stays valid and is
  // kept out of the list by network_not_full alone.
  EXPECT_TRUE(full.valid);
  EXPECT_FALSE(full.network_not_full);

  const UrlCfg& cdn = result.all_urls[4];
  EXPECT_TRUE(cdn.valid);
  EXPECT_FALSE(cdn.ping_answered);  // the CDN is not pinged
  EXPECT_EQ(cdn.host, "//127.0.0.11/");
  EXPECT_EQ(cdn.reported_size, static_cast<int64_t>(kFileSize));

  for (size_t i = 5; i < kUrlSlotCount; ++i) EXPECT_FALSE(result.all_urls[i].valid);

  // The CDN gets a size query only; no ping, no status page.
  EXPECT_EQ(prober.Pinged(), (std::vector<std::string>{Mirror(2), Mirror(3), Mirror(4), Mirror(5)}));
  // The capacity question comes last and goes to mirrors whose size matched: mirror 3 fell out at
  // the ping and mirror 4 at the size.
  EXPECT_EQ(prober.Flagged(), (std::vector<std::string>{Mirror(2), Mirror(5)}));

  // Each request's own lines come between the mirror's ping line and its
  // verdict.
  const std::vector<std::string> expected = {
      "Download_CheckPing: ID(0), Invalid(true), time(17).\n",
      "size of " + Mirror(2) + "\n",
      "capacity of " + Mirror(2) + "\n",
      "Download_CheckDownload: ID(0), FileSizeConsistent(true) NetworkNotFull(true).\n",
      "Download_CheckPing: ID(1), Invalid(false), time(0).\n",
      "Download_CheckPing: ID(2), Invalid(true), time(5).\n",
      "size of " + Mirror(4) + "\n",
      "Download_CheckDownload: ID(2), FileSizeConsistent(false) NetworkNotFull(false).\n",
      "Download_CheckPing: ID(3), Invalid(true), time(1).\n",
      "size of " + Mirror(5) + "\n",
      "capacity of " + Mirror(5) + "\n",
      "Download_CheckDownload: ID(3), FileSizeConsistent(true) NetworkNotFull(false).\n",
      "size of " + kCdnUrl + "\n",
      kFewLine,
      kAddCdnLine,
  };
  // Mirror 3 leaves nothing but its ping line, as it is dropped before a size query. One mirror
  // qualifies, and 1 <= 2, so the last two lines report that the CDN is added. The five unused
  // slots leave no lines.
  EXPECT_EQ(log.Lines(), expected);
}

TEST(MirrorCheckTableTest, ASecondCdnUrlIsProbedButNeverACandidate) {
  const std::string second_cdn = "http://dl.example/download/Setup.exe";
  std::vector<FakeMirror> mirrors = {GoodCdn(), FakeMirror{second_cdn, true, 1}, Good(2, 5)};
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);
  EXPECT_EQ(UrlsOf(result.mirrors), (std::vector<std::string>{Mirror(2), kCdnUrl}));
  // The first URL already fills the CDN's place, so the second is pinged like a mirror. Its 1 ms
  // would beat the 5 ms of mirror 2, yet it stays out of the list.
  EXPECT_EQ(prober.Pinged(), (std::vector<std::string>{Mirror(2), second_cdn}));
  EXPECT_TRUE(result.all_urls[1].valid);
  EXPECT_EQ(result.all_urls[1].host, "dl.example");
  EXPECT_EQ(result.cdn.url, kCdnUrl);
}

TEST(MirrorCheckTableTest, ACdnWithTheWrongSizeLeavesTheNextCdnUrlItsChance) {
  const std::string second_cdn = "http://dl.example/download/Setup.exe";
  std::vector<FakeMirror> mirrors = {WrongSizeCdn(), FakeMirror{second_cdn, true, 1}};
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);
  // An empty ping list shows that the second URL was handled as the CDN and not as a mirror. With
  // no mirror beside it, it stands alone and gets five ranges.
  EXPECT_TRUE(prober.Pinged().empty());
  EXPECT_EQ(UrlsOf(result.mirrors), (std::vector<std::string>{second_cdn}));
  EXPECT_EQ(result.cdn.url, second_cdn);
  EXPECT_EQ(result.threads_per_url, 5);
}

TEST(MirrorCheckTableTest, StopEndsTheCheckWithoutAResult) {
  std::vector<FakeMirror> mirrors = {Good(2, 5), Good(3, 6), GoodCdn()};
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  // Raised before the check begins, so not a single ping may go out.
  std::atomic<bool> stop{true};
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober, &stop);
  EXPECT_EQ(result.result, kE_ABORT);
  EXPECT_TRUE(result.mirrors.empty());
  EXPECT_FALSE(result.cdn.valid);
  EXPECT_TRUE(prober.Pinged().empty());
}

// Everything a record says, for comparisons.
std::string Describe(const UrlCfg& r) {
  return r.url + " valid=" + std::to_string(r.valid) + " ping=" + std::to_string(r.ping_answered) + "/" +
         std::to_string(r.ping_time_ms) + " host=" + r.host + " size=" + std::to_string(r.expected_size) + "/" +
         std::to_string(r.reported_size) + " not_full=" + std::to_string(r.network_not_full);
}

std::vector<std::string> Describe(const std::vector<UrlCfg>& records) {
  std::vector<std::string> described;
  for (const UrlCfg& record : records) described.push_back(Describe(record));
  return described;
}

// Keeps copies of what a run produced, so that it can be compared after the prober and the log
// capture are gone.
struct CheckRun {
  MirrorCheckOutcome outcome;
  DownloadJob job;
  std::vector<std::string> log;
};

CheckRun RunCheck(const std::vector<FakeMirror>& mirrors, const ProbePhaseLimits& limits) {
  // Has to exist before the check starts in order to collect its lines, which are copied out
  // before it is destroyed on return.
  MirrorsLogCapture log;
  CheckRun run;
  run.job = JobFor(mirrors);
  TableProber prober(mirrors);
  // A null stop flag means that nothing outside can end this run; just the limits apply.
  run.outcome = CheckMirrors(run.job, Cdn(), prober, nullptr, limits);
  run.log = log.Lines();
  return run;
}

// The earlier a mirror stands in the manifest, the later its answers come,
// so the probes end in the reverse of manifest order.
std::vector<FakeMirror> SlowestFirst(std::vector<FakeMirror> mirrors) {
  // Ten mirrors wait 30, 27 and so on down to 3 ms per request, so with a thread for each the last
  // one finishes first.
  for (size_t i = 0; i < mirrors.size(); ++i) mirrors[i].delay_ms = static_cast<uint32_t>(3 * (mirrors.size() - i));
  return mirrors;
}

// Probed at once, with answers arriving in any order and on few or many
// threads, the check leaves the results, records and log of probing the
// mirrors one after the other (no thread: the calling thread in manifest
// order).
TEST(MirrorCheckConcurrencyTest, ResultsAndLogEqualThoseOfProbingOneAfterTheOther) {
  std::vector<std::pair<const char*, std::vector<FakeMirror>>> tables;
  // Cases() returns a temporary, but the names point to string literals and the mirrors are
  // copied, so the tables outlive it.
  for (const CheckCase& c : Cases()) tables.emplace_back(c.name, c.mirrors);
  const std::string second_cdn = "http://dl.example/download/Setup.exe";
  tables.emplace_back("a second CDN URL after a good CDN",
                      std::vector<FakeMirror>{GoodCdn(), FakeMirror{second_cdn, true, 1}, Good(2, 5)});
  tables.emplace_back("a second CDN URL after a CDN of the wrong size",
                      std::vector<FakeMirror>{WrongSizeCdn(), Good(2, 5), FakeMirror{second_cdn, true, 1}});
  ProbePhaseLimits one_after_the_other;
  one_after_the_other.threads = 0;
  ProbePhaseLimits two_threads;
  two_threads.threads = 2;
  for (const auto& [name, mirrors] : tables) {
    SCOPED_TRACE(name);
    // The reference run has no delays. They appear neither in the records nor in the log, so both
    // runs can be compared as they are.
    const CheckRun expected = RunCheck(mirrors, one_after_the_other);
    // The default limits are tried next to a pool of two, where longer tables have mirrors
    // queueing for a free thread.
    for (const ProbePhaseLimits& limits : {ProbePhaseLimits(), two_threads}) {
      SCOPED_TRACE("threads " + std::to_string(limits.threads));
      const CheckRun run = RunCheck(SlowestFirst(mirrors), limits);
      EXPECT_EQ(run.outcome.result, expected.outcome.result);
      EXPECT_EQ(Describe(run.outcome.mirrors), Describe(expected.outcome.mirrors));
      EXPECT_EQ(Describe(run.outcome.all_urls), Describe(expected.outcome.all_urls));
      EXPECT_EQ(Describe(run.outcome.cdn), Describe(expected.outcome.cdn));
      EXPECT_EQ(run.outcome.threads_per_url, expected.outcome.threads_per_url);
      EXPECT_EQ(run.log, expected.log);
    }
  }
}

// Every ping waits (bounded) until all of them are in flight, and remembers
// how many were at once.
class GatheringProber final : public IMirrorProber {
 public:
  explicit GatheringProber(int expected) : expected_(expected) {}
  PingResult Ping(const std::string&, const ProbeScope&) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++in_flight_;
    // A high-water mark that does not fall with in_flight_. Once the last ping has arrived, the
    // condition below stays true even for a waiter that wakes after others have left.
    most_at_once_ = std::max(most_at_once_, in_flight_);
    gathered_.notify_all();
    // The wait releases the mutex, which lets the other pings in. If the probes ran one by one,
    // each would give up after 500 ms and the test would fail on the count instead of hanging.
    gathered_.wait_for(lock, std::chrono::milliseconds(500), [this] { return most_at_once_ >= expected_; });
    --in_flight_;
    return PingResult{true, 7};
  }
  // Answers at once and is not counted, so the pings alone measure how many probes overlap.
  int64_t ReportedSize(const std::string&, const ProbeScope&) override { return static_cast<int64_t>(kFileSize); }
  bool NetworkNotFull(const std::string&, const ProbeScope&) override { return true; }

  int MostAtOnce() {
    std::lock_guard<std::mutex> lock(mutex_);
    return most_at_once_;
  }

 private:
  const int expected_;
  std::mutex mutex_;
  std::condition_variable gathered_;
  int in_flight_ = 0;
  int most_at_once_ = 0;
};

TEST(MirrorCheckConcurrencyTest, AllMirrorsAreProbedAtOnce) {
  const std::vector<FakeMirror> mirrors = {Good(2, 0), Good(3, 0), Good(4, 0), Good(5, 0), Good(6, 0)};
  DownloadJob job = JobFor(mirrors);
  // Expects as many pings as there are mirrors, so one mirror left waiting for a thread would keep
  // the mark at 4 and fail the test.
  GatheringProber prober(static_cast<int>(mirrors.size()));
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);
  EXPECT_EQ(result.result, kS_OK);
  EXPECT_EQ(prober.MostAtOnce(), static_cast<int>(mirrors.size()));
}

// Far longer than any test waits: such a mirror answers only when the
// probing phase is over.
constexpr uint32_t kHangingMs = 60000;

// With a ping of 1 ms it would lead the list if its answer counted, so its absence shows that the
// wait was cut.
FakeMirror Hanging(int n) {
  FakeMirror mirror = Good(n, 1);
  mirror.delay_ms = kHangingMs;
  return mirror;
}

TEST(MirrorCheckConcurrencyTest, MirrorsUnansweredWhenThePhaseEndsCountAsNotAnswering) {
  const std::vector<FakeMirror> mirrors = {Good(2, 30), Hanging(3), Good(4, 10), Hanging(5), GoodCdn()};
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  ProbePhaseLimits limits;
  // Ample for the mirrors without a delay, and a small part of the 60000 ms that a hanging one
  // needs.
  limits.phase_ms = 300;
  MirrorsLogCapture log;
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober, nullptr, limits);

  EXPECT_EQ(prober.CutShort(), 2);  // the two hanging pings, by the phase's end
  // Mirror 4 at 10 ms comes before mirror 2 at 30 ms; just two are left, so the CDN is appended.
  EXPECT_EQ(UrlsOf(result.mirrors), (std::vector<std::string>{Mirror(4), Mirror(2), kCdnUrl}));
  for (size_t slot : {1, 3}) {
    EXPECT_FALSE(result.all_urls[slot].valid);
    EXPECT_FALSE(result.all_urls[slot].ping_answered);
  }
  // The time is 0 and not the 1 ms of the table, because a ping cut short returns an empty
  // PingResult.
  EXPECT_EQ(log.LinesStartingWith("Download_CheckPing: ID(1)"),
            (std::vector<std::string>{"Download_CheckPing: ID(1), Invalid(false), time(0).\n"}));
}

// On a slow line no mirror may have answered every probe when the phase's
// time is up: they are waited for rather than all cut, which would leave the
// download without mirrors; and the mirrors as slow as the first one that
// qualifies are not cut a moment before they finish.
TEST(MirrorCheckConcurrencyTest, ThePhaseWaitsOnWhileNoMirrorHasQualified) {
  std::vector<FakeMirror> mirrors = {Good(2, 30), Good(3, 10), GoodCdn()};
  // The delay holds for each request, so a mirror needs 3 * 400 = 1200 ms for ping, size and
  // capacity, twelve times the phase's 100 ms. The CDN needs 400 ms for its one query.
  for (FakeMirror& mirror : mirrors) mirror.delay_ms = 400;
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  ProbePhaseLimits limits;
  limits.phase_ms = 100;
  MirrorsLogCapture log;
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober, nullptr, limits);

  // Both mirrors finish at nearly the same moment. Cutting everything as soon as the first one
  // qualified could stop the other in its last request, which would show here as a count above 0.
  EXPECT_EQ(prober.CutShort(), 0);
  EXPECT_EQ(UrlsOf(result.mirrors), (std::vector<std::string>{Mirror(3), Mirror(2), kCdnUrl}));
}

TEST(MirrorCheckConcurrencyTest, StopEndsTheProbesAtOnce) {
  const std::vector<FakeMirror> mirrors = {Hanging(2), Hanging(3), Hanging(4)};
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  ProbePhaseLimits limits;
  limits.phase_ms = kHangingMs;  // only the stop flag can end them
  std::atomic<bool> stop{false};
  // The pause gives the three pings time to start, so the flag is raised while they wait and not
  // before the check.
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
  });
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober, &stop, limits);
  // A thread that is still joinable when destroyed ends the program, and stop must outlive the
  // thread that writes it.
  stopper.join();
  EXPECT_EQ(result.result, kE_ABORT);
  EXPECT_TRUE(result.mirrors.empty());
  // One cut ping per mirror: all three were under way at once, and none went on to a size query
  // after the stop.
  EXPECT_EQ(prober.CutShort(), 3);
}

}  // namespace
