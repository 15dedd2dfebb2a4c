// The probing selector inside the real engine against real mirrors: a healthy
// farm is probed and ranked (five ordinary mirrors, the CDN kept aside), and a
// farm where only the CDN is good downloads from the CDN alone in five ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/hash/md5.h"
#include "common/text/text_convert.h"
#include "download/engine/idownloader.h"
#include "download/mirrors/probing_mirror_selector.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/engine_test_support.h"
#include "tests/download/mirrors_log_capture.h"
#include "tests/download/mirrors_request_wait.h"

namespace {

using enginetest::EventLog;
using enginetest::ItemsOf;
using enginetest::ManifestXml;

// Address blocks of this file (130-149 belong to the mirror suites).
constexpr int kHealthyBlock = 135;
constexpr int kCdnOnlyBlock = 136;
constexpr int kHangingBlock = 138;

MirrorRequestLimits QuickLimits() {
  MirrorRequestLimits limits;
  limits.connect_timeout_s = 2;
  limits.total_timeout_s = 3;
  return limits;
}

std::unique_ptr<IDownloader> MakeEngine(const testfarm::MirrorFarm& farm, EventLog* events,
                                        MirrorRequestLimits limits = QuickLimits()) {
  DownloaderSettings settings;
  settings.cdn_markers = {farm.CdnMarker()};
  settings.cdn_label = farm.CdnMarker();
  settings.mirror_selector =
      std::make_shared<ProbingMirrorSelector>(CdnIdentity{{farm.CdnMarker()}, farm.CdnMarker()}, PingSettings(), limits);
  std::unique_ptr<IDownloader> engine;
  EXPECT_EQ(CreateDownloader(settings, &engine), kS_OK);
  engine->SetEventCallback(events->Callback());
  return engine;
}

std::string FileMd5(const std::string& path) {
  std::string digest;
  Md5TextOfFile(std::filesystem::path(path).wstring(), &digest);
  return digest;
}

void Download(IDownloader& engine, EventLog& events, const testfarm::MirrorFarm& farm, const std::string& target) {
  const testfarm::PackageFile& package = farm.Package();
  const std::string manifest = ManifestXml(package.Size(), farm.Urls(), package.Md5(), package.ChunkMd5s());
  ASSERT_EQ(engine.DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
  const auto end = events.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 5);
}

TEST(MirrorsSelectorTest, HealthyFarmUsesFiveProbedMirrorsAndKeepsTheCdnAside) {
  testfarm::MirrorFarmOptions options;
  options.package_size = 4 * testfarm::PackageFile::kChunkSize + 321;
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kHealthyBlock), options);
  testfarm::ScratchDir scratch("mirrors-selector-healthy");
  const std::string target = scratch.File("package.exe");
  EventLog events;
  auto engine = MakeEngine(farm, &events);
  Download(*engine, events, farm, target);
  EXPECT_EQ(FileMd5(target), farm.Package().Md5());

  const std::vector<UrlCfg> used = engine->GetUrlCfg();
  ASSERT_EQ(used.size(), 5u);
  for (const UrlCfg& mirror : used) {
    EXPECT_NE(mirror.url, farm.CdnUrl());
    EXPECT_TRUE(mirror.ping_answered);
    EXPECT_TRUE(mirror.network_not_full);
  }
  // Ranked by ping time, shortest first.
  for (size_t i = 1; i < used.size(); ++i) EXPECT_LE(used[i - 1].ping_time_ms, used[i].ping_time_ms);

  const std::vector<UrlCfg> all = engine->GetAllUrlInfo();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[9].host, farm.CdnMarker());  // the CDN record carries the label
  EXPECT_FALSE(all[9].ping_answered);       // and was not pinged
  // Every ordinary mirror was asked for its status page, the CDN never.
  for (int slot = 0; slot < testfarm::MirrorFarm::kCdnSlot; ++slot) {
    EXPECT_EQ(WaitForRequestCount([&] { return farm.Requests(slot); }, "GET", "/flag.php", 1), 1u) << slot;
  }
  EXPECT_EQ(testfarm::CountRequests(farm.Requests(testfarm::MirrorFarm::kCdnSlot), "GET", "/flag.php"), 0u);
  EXPECT_FALSE(engine->IsUsingCdn());
}

TEST(MirrorsSelectorTest, OnlyTheCdnQualifiesAndTakesFiveRanges) {
  testfarm::MirrorFarmOptions options;
  options.package_size = 3 * testfarm::PackageFile::kChunkSize + 5;
  for (int slot = 0; slot < testfarm::MirrorFarm::kCdnSlot; ++slot) {
    options.slots[slot].kind = testfarm::FarmSlot::Kind::Down;
  }
  options.slots[0].kind = testfarm::FarmSlot::Kind::Nginx;
  options.slots[0].flag_body = "1";  // one character: full
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kCdnOnlyBlock), options);
  testfarm::ScratchDir scratch("mirrors-selector-cdn");
  const std::string target = scratch.File("package.exe");
  EventLog events;
  auto engine = MakeEngine(farm, &events);
  Download(*engine, events, farm, target);
  EXPECT_EQ(FileMd5(target), farm.Package().Md5());

  const std::vector<UrlCfg> used = engine->GetUrlCfg();
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].url, farm.CdnUrl());
  const std::vector<DownloadItemInfo> items = ItemsOf(*engine);
  ASSERT_GE(items.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(items[i].url, farm.CdnUrl()) << i;
}

TEST(MirrorsSelectorTest, ChoiceOperationsFollowTheCdnIdentity) {
  ProbingMirrorSelector selector(CdnIdentity{{"//127.0.0.11/"}, "//127.0.0.11/"});
  EXPECT_TRUE(selector.IsCdnUrl("http://127.0.0.11/download/p"));
  EXPECT_TRUE(selector.IsCdnUrl("//127.0.0.11/"));  // the label
  EXPECT_FALSE(selector.IsCdnUrl("http://127.0.0.2/download/p"));
  EXPECT_EQ(selector.HostOfUrl("http://127.0.0.2/download/p"), "127.0.0.2");

  std::vector<DownloadItemInfo> items(3);
  items[0].id = 0;
  items[0].url = "http://127.0.0.2/download/p";
  items[0].speed = 500;
  items[1].id = 1;
  items[1].url = "http://127.0.0.3/download/p";
  items[1].speed = 900;
  items[1].status = E_Status_Fail;
  items[2].id = 2;
  items[2].url = "http://127.0.0.4/download/p";
  items[2].speed = 400;
  EXPECT_EQ(selector.BestUrl(items, ""), items[0].url);
  EXPECT_EQ(selector.BestUrl(items, items[0].url), items[2].url);
}

// Three of ten mirrors accept connections and never answer (an overloaded
// host): probed at once, with the probing phase bounded, they cost the check
// its phase, not their requests' time-outs, and none of them is used.
TEST(MirrorsSelectorTest, HangingMirrorsAreCutAtThePhaseEndAndNotUsed) {
  testfarm::MirrorFarmOptions options;
  options.package_size = 4 * testfarm::PackageFile::kChunkSize + 77;
  const std::vector<int> hanging = {1, 4, 7};
  for (int slot : hanging) {
    options.slots[slot].kind = testfarm::FarmSlot::Kind::Fault;
    options.slots[slot].fault.stall = testfarm::StallMode::Silent;
    options.slots[slot].fault.stall_on = {testfarm::RequestKind::PackageGet, testfarm::RequestKind::PackageHead,
                                          testfarm::RequestKind::StatusPage};
  }
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kHangingBlock), options);
  testfarm::ScratchDir scratch("mirrors-selector-hanging");
  const std::string target = scratch.File("package.exe");
  MirrorsLogCapture log;
  EventLog events;
  // The shipped request time-outs (ten seconds): only the phase ends them early.
  auto engine = MakeEngine(farm, &events, MirrorRequestLimits());
  Download(*engine, events, farm, target);
  EXPECT_EQ(FileMd5(target), farm.Package().Md5());

  const std::vector<UrlCfg> used = engine->GetUrlCfg();
  ASSERT_EQ(used.size(), 5u);
  const std::vector<UrlCfg> all = engine->GetAllUrlInfo();
  ASSERT_EQ(all.size(), 10u);
  const std::vector<std::string> lines = log.Lines();
  for (int slot : hanging) {
    SCOPED_TRACE(slot);
    for (const UrlCfg& mirror : used) EXPECT_NE(mirror.url, farm.Url(slot));
    EXPECT_FALSE(all[static_cast<size_t>(slot)].valid);
    // Its ping answered (every loopback address does); its size query was cut
    // when the phase ended (42: aborted), not by its own time-out (28).
    const std::string ping_line = "Download_CheckPing: ID(" + std::to_string(slot) + "), Invalid(true)";
    auto at = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(ping_line, 0) == 0; });
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), "Download_GetDownloadFileLenth : result(-1), url_err(42).\n");
  }
}

}  // namespace
