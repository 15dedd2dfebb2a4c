// The mirror probes against real servers on loopback: the HEAD size query,
// the "/flag.php" capacity page with its bodies and its time-out, and one
// whole mirror check over a small farm of nginx and fault mirrors.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/system/host_windows_facts.h"
#include "download/mirrors/mirror_check.h"
#include "download/mirrors/mirror_requests.h"
#include "testing/farm/address_block.h"
#include "testing/farm/fault_mirror.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/nginx_mirror.h"
#include "testing/farm/package_file.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/mirrors_log_capture.h"
#include "tests/download/mirrors_request_wait.h"

namespace {

using testfarm::AddressBlock;
using testfarm::FaultMirror;
using testfarm::FaultMirrorOptions;
using testfarm::NginxMirror;
using testfarm::NginxMirrorOptions;
using testfarm::PackageFile;

// Address blocks of this file (130-149 belong to the mirror and progress
// suites).
constexpr int kSizeQueryBlock = 130;
constexpr int kStatusPageBlock = 131;
constexpr int kStalledBlock = 132;
constexpr int kFarmBlock = 133;
constexpr int kCdnBlock = 134;

// Short limits keep the stalled cases quick; the defaults are checked apart.
MirrorRequestLimits QuickLimits() {
  MirrorRequestLimits limits;
  limits.connect_timeout_s = 2;
  limits.total_timeout_s = 2;
  return limits;
}

class MirrorRequestsTest : public ::testing::Test {
 protected:
  FaultMirrorOptions FaultOptions(const AddressBlock& block, int host) const {
    FaultMirrorOptions options;
    options.address = block.Host(host);
    options.file_path = package_.Path();
    options.lifetime_seconds = 120;
    return options;
  }

  testfarm::ScratchDir scratch_{"mirrors-network-test"};
  PackageFile package_{scratch_.File("Setup.exe"), 3 * PackageFile::kChunkSize + 77, 5};
};

TEST_F(MirrorRequestsTest, SizeQueryReportsWhatTheMirrorSays) {
  AddressBlock block = AddressBlock::ForSuite(kSizeQueryBlock);
  NginxMirror nginx(NginxMirrorOptions{block.Host(2), 80, package_.Path(), "Setup.exe"});
  FaultMirrorOptions wrong = FaultOptions(block, 3);
  wrong.head_size = package_.Size() - 1;
  FaultMirrorOptions unknown = FaultOptions(block, 4);
  unknown.head_no_length = true;
  FaultMirrorOptions refusing = FaultOptions(block, 5);
  refusing.refuse = true;
  FaultMirror wrong_mirror(wrong);
  FaultMirror unknown_mirror(unknown);
  FaultMirror refusing_mirror(refusing);

  MirrorsLogCapture log;
  EXPECT_EQ(GetDownloadFileLenth(nginx.Url()), static_cast<int64_t>(package_.Size()));
  EXPECT_EQ(GetDownloadFileLenth(wrong_mirror.Url()), static_cast<int64_t>(package_.Size() - 1));
  EXPECT_EQ(GetDownloadFileLenth(unknown_mirror.Url()), -1);
  EXPECT_EQ(GetDownloadFileLenth(refusing_mirror.Url()), -1);
  EXPECT_EQ(GetDownloadFileLenth("http://" + block.Host(6) + "/download/Setup.exe"), -1);  // nothing listens

  const std::vector<std::string> lines = log.LinesStartingWith("Download_GetDownloadFileLenth");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Download_GetDownloadFileLenth : result(" + std::to_string(package_.Size()) + "), url_err(0).\n");
  EXPECT_EQ(lines[3], "Download_GetDownloadFileLenth : result(-1), url_err(7).\n");  // couldn't connect

  // The size query is a HEAD request with the player's user agent.
  EXPECT_EQ(WaitForRequestCount([&] { return nginx.Requests(); }, "HEAD", "/download/Setup.exe", 1), 1u);

  // An error answer's length (nginx's 404 page) is not the file's size.
  EXPECT_EQ(GetDownloadFileLenth("http://" + nginx.Host() + "/download/Missing.exe"), -1);
  EXPECT_EQ(log.LinesStartingWith("Download_GetDownloadFileLenth").back(),
            "Download_GetDownloadFileLenth : result(-1), url_err(22).\n");  // HTTP error status
}

TEST_F(MirrorRequestsTest, StatusPageBodiesMapToCapacity) {
  AddressBlock block = AddressBlock::ForSuite(kStatusPageBlock);
  const struct {
    const char* body;
    bool not_full;
  } cases[] = {
      {"10", true},  {"1\n", true}, {"1", false}, {"0", false},
      {"01", false}, {"", false},   {"11 free", true},
  };
  std::vector<std::unique_ptr<FaultMirror>> mirrors;
  for (size_t i = 0; i < std::size(cases); ++i) {
    FaultMirrorOptions options = FaultOptions(block, static_cast<int>(2 + i));
    options.flag_body = cases[i].body;
    mirrors.push_back(std::make_unique<FaultMirror>(options));
  }
  CdnIdentity cdn{{"//" + block.Host(11) + "/"}, "cdn-label"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string("body \"") + cases[i].body + "\"");
    MirrorsLogCapture log;
    EXPECT_EQ(GetNetworkNotFull(mirrors[i]->Url(), cdn), cases[i].not_full);
    // No HTTPS server runs on loopback: the first request fails ("error"),
    // then the plain one reads the body.
    const std::string host = mirrors[i]->Host();
    const std::vector<std::string> expected = {
        "Download : GetNetworkNotFull IP(" + host + "), Result(error).\n",
        "Download : GetNetworkNotFull IP(" + host + "), Result(" + cases[i].body + ").\n",
    };
    EXPECT_EQ(log.LinesStartingWith("Download : GetNetworkNotFull"), expected);
    EXPECT_EQ(WaitForRequestCount([&] { return mirrors[i]->Requests(); }, "GET", kStatusPagePath, 1), 1u);
  }
}

TEST(MirrorStatusBodyTest, OnlyALeadingOneWithMoreAfterItMeansCapacity) {
  EXPECT_TRUE(StatusBodyMeansNotFull("10"));
  EXPECT_TRUE(StatusBodyMeansNotFull("1\n"));
  EXPECT_FALSE(StatusBodyMeansNotFull("1"));
  EXPECT_FALSE(StatusBodyMeansNotFull("0"));
  EXPECT_FALSE(StatusBodyMeansNotFull("error"));
  EXPECT_FALSE(StatusBodyMeansNotFull(""));
}

TEST(MirrorStatusBodyTest, DefaultTimeOutsAreSeconds) {
  MirrorRequestLimits limits;
  EXPECT_EQ(limits.connect_timeout_s, 5);
  EXPECT_EQ(limits.total_timeout_s, 10);
}

TEST_F(MirrorRequestsTest, StalledProbesEndAtTheirTimeOut) {
  AddressBlock block = AddressBlock::ForSuite(kStalledBlock);
  FaultMirrorOptions silent_flag = FaultOptions(block, 2);
  silent_flag.stall = testfarm::StallMode::Silent;
  silent_flag.stall_on = {testfarm::RequestKind::StatusPage, testfarm::RequestKind::PackageHead};
  FaultMirror mirror(silent_flag);

  MirrorsLogCapture log;
  EXPECT_FALSE(GetNetworkNotFull(mirror.Url(), CdnIdentity(), QuickLimits()));
  EXPECT_EQ(log.LinesStartingWith("Download : GetNetworkNotFull").back(),
            "Download : GetNetworkNotFull IP(" + mirror.Host() + "), Result(error).\n");
  EXPECT_EQ(GetDownloadFileLenth(mirror.Url(), QuickLimits()), -1);
  EXPECT_EQ(log.LinesStartingWith("Download_GetDownloadFileLenth").back(),
            "Download_GetDownloadFileLenth : result(-1), url_err(28).\n");  // operation timed out
}

TEST_F(MirrorRequestsTest, StopCutsAStalledProbeShort) {
  AddressBlock block = AddressBlock::ForSuite(kStalledBlock);
  FaultMirrorOptions silent = FaultOptions(block, 3);
  silent.stall = testfarm::StallMode::Silent;
  silent.stall_on = {testfarm::RequestKind::StatusPage, testfarm::RequestKind::PackageHead};
  FaultMirror mirror(silent);
  std::atomic<bool> stop{true};
  // With the default (ten-second) limits, a set stop flag still ends it.
  EXPECT_EQ(FetchStatusPage("http://" + mirror.Host() + kStatusPagePath, MirrorRequestLimits(), &stop),
            kStatusPageFailedBody);
  MirrorsLogCapture log;
  EXPECT_EQ(GetDownloadFileLenth(mirror.Url(), MirrorRequestLimits(), CurlRequestHook(), &stop), -1);
  EXPECT_EQ(log.LinesStartingWith("Download_GetDownloadFileLenth").back(),
            "Download_GetDownloadFileLenth : result(-1), url_err(42).\n");  // aborted by the stop check
}

TEST_F(MirrorRequestsTest, TheCdnIsNeverAskedForItsStatusPage) {
  AddressBlock block = AddressBlock::ForSuite(kCdnBlock);
  FaultMirrorOptions options = FaultOptions(block, 11);
  options.flag_body = "0";
  FaultMirror cdn_mirror(options);
  CdnIdentity cdn{{"//" + block.Host(11) + "/"}, "cdn-label"};
  EXPECT_TRUE(GetNetworkNotFull(cdn_mirror.Url(), cdn));
  EXPECT_EQ(testfarm::CountRequests(cdn_mirror.Requests(), "", ""), 0u);
}

TEST(MirrorPingPolicyTest, WindowsBefore10CountsEveryMirrorAsAnswering) {
  HostWindowsFacts windows81;
  windows81.major = 6;
  windows81.minor = 3;
  windows81.build = 9600;
  windows81.os_version.real_major = 6;
  windows81.os_version.real_minor = 3;
  SetHostWindowsFactsForTesting(windows81);
  ASSERT_EQ(GetOsVersionCode(), 20);
  // Not even an address that could never answer is pinged.
  PingResult result = CheckPing("http://127.255.255.255/download/Setup.exe");
  ResetHostWindowsFactsForTesting();
  EXPECT_TRUE(result.answered);
  EXPECT_EQ(result.time_ms, 0u);
}

// A whole check over real servers: two good nginx mirrors, one with the wrong
// size, one full, one dead, and the CDN; the CDN must join the two good ones.
TEST(MirrorCheckNetworkTest, TwoGoodMirrorsAndTheCdn) {
  AddressBlock block = AddressBlock::ForSuite(kFarmBlock);
  testfarm::MirrorFarmOptions options;
  options.package_size = 2 * PackageFile::kChunkSize + 999;
  for (int slot = 0; slot < testfarm::MirrorFarm::kCdnSlot; ++slot) {
    options.slots[slot].kind = testfarm::FarmSlot::Kind::Down;
  }
  options.slots[0].kind = testfarm::FarmSlot::Kind::Nginx;
  options.slots[1].kind = testfarm::FarmSlot::Kind::Fault;
  options.slots[1].fault.head_size = options.package_size + 1;
  options.slots[2].kind = testfarm::FarmSlot::Kind::Nginx;
  options.slots[2].flag_body = "0";
  options.slots[4].kind = testfarm::FarmSlot::Kind::Nginx;
  testfarm::MirrorFarm farm(block, options);

  DownloadJob job;
  job.file_size = farm.Package().Size();
  const std::vector<std::string> urls = farm.Urls();
  for (size_t i = 0; i < urls.size(); ++i) {
    job.urls[i].url = urls[i];
    job.urls[i].valid = true;
  }
  MirrorCheckSettings settings;
  settings.cdn = CdnIdentity{{farm.CdnMarker()}, farm.CdnMarker()};
  settings.requests = QuickLimits();
  std::atomic<bool> stop{false};
  MirrorsLogCapture log;
  MirrorCheckOutcome result = CheckMirrors(job, settings, stop);

  ASSERT_EQ(result.result, kS_OK);
  ASSERT_EQ(result.mirrors.size(), 3u);
  // The two good ones in ping order (close on loopback, so either may lead),
  // then the CDN.
  std::vector<std::string> good = {result.mirrors[0].url, result.mirrors[1].url};
  std::sort(good.begin(), good.end());
  EXPECT_EQ(good, (std::vector<std::string>{farm.Url(0), farm.Url(4)}));
  EXPECT_EQ(result.mirrors[2].url, farm.CdnUrl());
  EXPECT_EQ(result.cdn.url, farm.CdnUrl());
  EXPECT_EQ(result.threads_per_url, 2);

  EXPECT_TRUE(result.all_urls[0].ping_answered);
  EXPECT_FALSE(result.all_urls[1].valid);  // wrong size
  EXPECT_EQ(result.all_urls[1].reported_size, static_cast<int64_t>(farm.Package().Size() + 1));
  EXPECT_TRUE(result.all_urls[2].valid);  // right size, but full
  EXPECT_FALSE(result.all_urls[2].network_not_full);
  EXPECT_FALSE(result.all_urls[3].valid);  // dead: answers pings, refuses the size query
  EXPECT_TRUE(result.all_urls[3].ping_answered);
  EXPECT_EQ(result.all_urls[3].reported_size, -1);
  EXPECT_EQ(log.LinesStartingWith("Download_CheckDownload: Add Ama now.").size(), 1u);
  // The CDN gets its size query and nothing else.
  auto cdn_requests = [&] { return farm.Requests(testfarm::MirrorFarm::kCdnSlot); };
  EXPECT_EQ(WaitForRequestCount(cdn_requests, "HEAD", "", 1), 1u);
  EXPECT_EQ(testfarm::CountRequests(cdn_requests(), "GET", ""), 0u);
}

}  // namespace
