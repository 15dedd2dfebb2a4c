// The mirror check's decisions, with the probes answered from a table: which
// mirrors are kept and in what order, when the CDN joins or stands alone,
// when the check fails, what every URL record says afterwards, and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "download/mirrors/mirror_check.h"
#include "tests/download/mirrors_log_capture.h"

namespace {

constexpr uint64_t kFileSize = 60939784;

std::string Mirror(int n) { return "http://127.0.0." + std::to_string(n) + "/download/Setup.exe"; }
const std::string kCdnUrl = "http://127.0.0.11/download/Setup.exe";
CdnIdentity Cdn() { return CdnIdentity{{"//127.0.0.11/"}, "//127.0.0.11/"}; }

// What one mirror answers.
struct FakeMirror {
  std::string url;
  bool answered = true;
  uint32_t ping_ms = 10;
  int64_t size = static_cast<int64_t>(kFileSize);
  bool not_full = true;
};

FakeMirror Good(int n, uint32_t ping_ms) { return FakeMirror{Mirror(n), true, ping_ms}; }
FakeMirror Silent(int n) { return FakeMirror{Mirror(n), false, 0}; }
FakeMirror WrongSize(int n) { return FakeMirror{Mirror(n), true, 5, static_cast<int64_t>(kFileSize) + 1}; }
FakeMirror UnknownSize(int n) { return FakeMirror{Mirror(n), true, 5, -1}; }
FakeMirror Full(int n) { return FakeMirror{Mirror(n), true, 1, static_cast<int64_t>(kFileSize), false}; }
FakeMirror GoodCdn() { return FakeMirror{kCdnUrl, true, 0}; }
FakeMirror WrongSizeCdn() { return FakeMirror{kCdnUrl, true, 0, 12345}; }

class TableProber final : public IMirrorProber {
 public:
  explicit TableProber(const std::vector<FakeMirror>& mirrors) {
    for (const FakeMirror& mirror : mirrors) mirrors_[mirror.url] = mirror;
  }
  PingResult Ping(const std::string& url) override {
    pinged.push_back(url);
    return PingResult{mirrors_.at(url).answered, mirrors_.at(url).ping_ms};
  }
  int64_t ReportedSize(const std::string& url) override {
    sized.push_back(url);
    return mirrors_.at(url).size;
  }
  bool NetworkNotFull(const std::string& url) override {
    flagged.push_back(url);
    return mirrors_.at(url).not_full;
  }

  std::vector<std::string> pinged, sized, flagged;

 private:
  std::map<std::string, FakeMirror> mirrors_;
};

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

struct CheckCase {
  const char* name;
  std::vector<FakeMirror> mirrors;
  std::vector<std::string> expected_mirrors;
  HResult expected_result;
  int32_t expected_threads;
  bool expected_cdn_known;
  std::vector<std::string> expected_verdict_lines;  // the lines after the per-mirror ones
};

const char kEmptyLine[] = "Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 0.\n";
const char kUsingCdnLine[] = "Download_CheckDownload: Using Ama now.\n";
const char kNoCdnLine[] = "Download_CheckDownload: ERROR : con't find Ama now.\n";
const char kFewLine[] = "Download_CheckDownload: Warring, m_vecUrlCfg.size() <= 2.\n";
const char kAddCdnLine[] = "Download_CheckDownload: Add Ama now.\n";
const char kAddCdnFailLine[] = "Download_CheckDownload: Add Ama fail.\n";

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
    MirrorsLogCapture log;
    DownloadJob job = JobFor(c.mirrors);
    TableProber prober(c.mirrors);
    MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);

    EXPECT_EQ(UrlsOf(result.mirrors), c.expected_mirrors);
    EXPECT_EQ(result.result, c.expected_result);
    EXPECT_EQ(result.error, c.expected_result == kS_OK ? DownloadError::NoError : DownloadError::DownloadCheckUrlError);
    EXPECT_EQ(result.threads_per_url, c.expected_threads);
    EXPECT_EQ(job.threads_per_url, c.expected_threads);
    EXPECT_EQ(result.cdn.valid, c.expected_cdn_known);
    if (c.expected_cdn_known) {
      EXPECT_EQ(result.cdn.url, kCdnUrl);
      EXPECT_EQ(result.cdn.host, "//127.0.0.11/");
    }
    // Every slot leaves exactly one record, in manifest order.
    ASSERT_EQ(result.all_urls.size(), kUrlSlotCount);
    for (size_t i = 0; i < kUrlSlotCount; ++i) EXPECT_EQ(result.all_urls[i].url, job.urls[i].url);

    std::vector<std::string> tail;
    for (const std::string& line : log.Lines()) {
      if (line.rfind("Download_CheckDownload: ID(", 0) != 0 && line.rfind("Download_CheckPing", 0) != 0) {
        tail.push_back(line);
      }
    }
    EXPECT_EQ(tail, c.expected_verdict_lines);
  }
}

TEST(MirrorCheckTableTest, FillsEveryRecordFieldAndLogsEachMirror) {
  const std::vector<FakeMirror> mirrors = {Good(2, 17), Silent(3), WrongSize(4), Full(5), GoodCdn()};
  MirrorsLogCapture log;
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);

  const UrlCfg& good = result.all_urls[0];
  EXPECT_TRUE(good.valid);
  EXPECT_TRUE(good.ping_answered);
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
  EXPECT_TRUE(full.valid);
  EXPECT_FALSE(full.network_not_full);

  const UrlCfg& cdn = result.all_urls[4];
  EXPECT_TRUE(cdn.valid);
  EXPECT_FALSE(cdn.ping_answered);  // the CDN is not pinged
  EXPECT_EQ(cdn.host, "//127.0.0.11/");
  EXPECT_EQ(cdn.reported_size, static_cast<int64_t>(kFileSize));

  for (size_t i = 5; i < kUrlSlotCount; ++i) EXPECT_FALSE(result.all_urls[i].valid);

  // The CDN gets a size query only; no ping, no status page.
  EXPECT_EQ(std::count(prober.pinged.begin(), prober.pinged.end(), kCdnUrl), 0);
  EXPECT_EQ(std::count(prober.flagged.begin(), prober.flagged.end(), kCdnUrl), 0);
  EXPECT_EQ(prober.flagged, (std::vector<std::string>{Mirror(2), Mirror(5)}));

  const std::vector<std::string> expected = {
      "Download_CheckPing: ID(0), Invalid(true), time(17).\n",
      "Download_CheckDownload: ID(0), FileSizeConsistent(true) NetworkNotFull(true).\n",
      "Download_CheckPing: ID(1), Invalid(false), time(0).\n",
      "Download_CheckPing: ID(2), Invalid(true), time(5).\n",
      "Download_CheckDownload: ID(2), FileSizeConsistent(false) NetworkNotFull(false).\n",
      "Download_CheckPing: ID(3), Invalid(true), time(1).\n",
      "Download_CheckDownload: ID(3), FileSizeConsistent(true) NetworkNotFull(false).\n",
      kFewLine,
      kAddCdnLine,
  };
  EXPECT_EQ(log.Lines(), expected);
}

TEST(MirrorCheckTableTest, ASecondCdnUrlIsProbedButNeverACandidate) {
  const std::string second_cdn = "http://dl.example/download/Setup.exe";
  std::vector<FakeMirror> mirrors = {GoodCdn(), FakeMirror{second_cdn, true, 1}, Good(2, 5)};
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober);
  EXPECT_EQ(UrlsOf(result.mirrors), (std::vector<std::string>{Mirror(2), kCdnUrl}));
  EXPECT_EQ(prober.pinged, (std::vector<std::string>{second_cdn, Mirror(2)}));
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
  EXPECT_TRUE(prober.pinged.empty());
  EXPECT_EQ(UrlsOf(result.mirrors), (std::vector<std::string>{second_cdn}));
  EXPECT_EQ(result.cdn.url, second_cdn);
  EXPECT_EQ(result.threads_per_url, 5);
}

TEST(MirrorCheckTableTest, StopEndsTheCheckWithoutAResult) {
  std::vector<FakeMirror> mirrors = {Good(2, 5), Good(3, 6), GoodCdn()};
  DownloadJob job = JobFor(mirrors);
  TableProber prober(mirrors);
  std::atomic<bool> stop{true};
  MirrorCheckOutcome result = CheckMirrors(job, Cdn(), prober, &stop);
  EXPECT_EQ(result.result, kE_ABORT);
  EXPECT_TRUE(result.mirrors.empty());
  EXPECT_FALSE(result.cdn.valid);
  EXPECT_TRUE(prober.pinged.empty());
}

}  // namespace
