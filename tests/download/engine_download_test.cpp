// The engine end to end against real nginx mirrors on loopback: a healthy
// farm, a target that is already complete, Stop in the middle, a file that
// cannot be read back at the completion check, a start from inside the
// event callback, the end decided once, destruction with a stalled mirror,
// the manifest-URL route (attempts, size bound, schemes), and Try Again on a
// file an earlier attempt left (more holes than transfers included).
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "common/hash/md5.h"
#include "common/text/text_convert.h"
#include "download/engine/idownloader.h"
#include "testing/farm/fault_mirror.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/engine_test_support.h"
#include "tests/download/mirrors_request_wait.h"

namespace {

using enginetest::EventLog;
using enginetest::ExpectEnd;
using enginetest::ItemsOf;
using enginetest::ManifestXml;

// Address blocks of this file (tests/download owns 30-99).
constexpr int kHealthyBlock = 30;
constexpr int kStopBlock = 31;
constexpr int kUnreadableBlock = 32;
constexpr int kNoMirrorBlock = 33;
constexpr int kRestartBlocks = 56;  // 56-57, one per case
constexpr int kFirstEndBlock = 58;
constexpr int kDestroyBlock = 59;
constexpr int kManifestAttemptBlocks = 60;  // 60-61, one per case
constexpr int kManifestSizeBlock = 62;
constexpr int kTryAgainBlock = 64;
constexpr int kManyHolesBlocks = 86;  // 86-87, one per case
constexpr int kStopWhileWaitingBlock = 88;
constexpr int kBurstHolesBlock = 95;

std::unique_ptr<IDownloader> MakeEngine(const std::string& cdn_marker, EventLog* events) {
  DownloaderSettings settings;
  if (!cdn_marker.empty()) settings.cdn_markers.push_back(cdn_marker);
  std::unique_ptr<IDownloader> engine;
  EXPECT_EQ(CreateDownloader(settings, &engine), kS_OK);
  if (events) engine->SetEventCallback(events->Callback());
  return engine;
}

std::string ManifestFor(const testfarm::MirrorFarm& farm) {
  const testfarm::PackageFile& package = farm.Package();
  return ManifestXml(package.Size(), farm.Urls(), package.Md5(), package.ChunkMd5s());
}

std::string FileMd5(const std::string& path) {
  std::string digest;
  Md5TextOfFile(std::filesystem::path(path).wstring(), &digest);
  return digest;
}

// Descriptors of this process that refer to `path`.
int OpenDescriptorsOf(const std::string& path) {
  int count = 0;
  const std::string target = std::filesystem::weakly_canonical(path).string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto link = std::filesystem::read_symlink(entry.path(), error);
    if (!error && link.string() == target) ++count;
  }
  return count;
}

TEST(EngineDownload, HealthyFarmOfTenGivesAVerifiedFileFromTenRanges) {
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kHealthyBlock));
  testfarm::ScratchDir scratch("engine-healthy");
  const std::string target = scratch.File("package.exe");
  EventLog events;
  auto engine = MakeEngine(farm.CdnMarker(), &events);
  const std::string manifest = ManifestFor(farm);

  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
  const int32_t size = static_cast<int32_t>(farm.Package().Size());
  ExpectEnd(*engine, events.WaitForEnd(), {5, size, size}, DownloadState::Finished, "NoError");
  EXPECT_EQ(FileMd5(target), farm.Package().Md5());

  // Five ordinary mirrors are used, the CDN is kept aside.
  const std::vector<UrlCfg> used = engine->GetUrlCfg();
  ASSERT_EQ(used.size(), 5u);
  for (const UrlCfg& mirror : used) EXPECT_NE(mirror.url, farm.CdnUrl());
  EXPECT_EQ(engine->GetAllUrlInfo().size(), 10u);

  // The first ten items cut the file into ten equal ranges over the mirrors.
  const std::vector<DownloadItemInfo> items = ItemsOf(*engine);
  ASSERT_GE(items.size(), 10u);
  const uint64_t length = farm.Package().Size() / 10;
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(items[i].start, i * length) << i;
    EXPECT_EQ(items[i].url, used[i % 5].url) << i;
  }
  // The mirrors were asked for exactly those ranges (later splits only add
  // requests); the last range ends at the last byte.
  for (size_t i = 0; i < 10; ++i) {
    const uint64_t last = i == 9 ? farm.Package().Size() - 1 : (i + 1) * length - 1;
    const std::string range = "bytes=" + std::to_string(i * length) + "-" + std::to_string(last);
    bool asked = false;
    for (const testfarm::RequestRecord& request : farm.Requests(static_cast<int>(i % 5))) {
      asked = asked || (request.method == "GET" && request.range == range);
    }
    EXPECT_TRUE(asked) << range;
  }
  EXPECT_EQ(farm.Requests(testfarm::MirrorFarm::kCdnSlot).size(), 1u);  // its size query only

  // The statistics' used-mirror list: one entry per used mirror, in the same
  // order, with what each delivered; together the whole file, none from the CDN.
  const std::vector<UsedUrlInfo> used_info = engine->GetUsedUrlInfo();
  ASSERT_EQ(used_info.size(), used.size());
  uint64_t kilobytes = 0;
  for (size_t i = 0; i < used.size(); ++i) {
    EXPECT_EQ(used_info[i].host, used[i].host);
    EXPECT_GT(used_info[i].kilobytes, 0u) << used[i].host;
    kilobytes += used_info[i].kilobytes;
  }
  const uint64_t file_kilobytes = farm.Package().Size() / 1024;
  EXPECT_GE(kilobytes + used.size(), file_kilobytes);  // each entry truncates
  EXPECT_LE(kilobytes, file_kilobytes + 8);            // split pieces overlap by a byte
  EXPECT_EQ(engine->GetCdnKilobytes(), 0.0);
  EXPECT_FALSE(engine->IsUsingCdn());
  EXPECT_EQ(events.EndCount(), 1u);
  EXPECT_GT(events.Count(3), 0u);
  EXPECT_GE(events.Count(7), 10u);
}

TEST(EngineDownload, CompleteTargetNeedsNoDownloadAndStaysUntouched) {
  testfarm::ScratchDir scratch("engine-complete");
  testfarm::PackageFile package(scratch.File("package.exe"), 3 * testfarm::PackageFile::kChunkSize + 77);
  const auto written = std::filesystem::last_write_time(package.Path());
  // The mirrors are never asked: nothing listens on these addresses.
  const std::vector<std::string> urls = {"http://127.0.33.2/download/package.exe"};
  const std::string manifest = ManifestXml(package.Size(), urls, package.Md5(), package.ChunkMd5s());
  EventLog events;
  auto engine = MakeEngine("", &events);

  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(package.Path())), kS_OK);
  ExpectEnd(*engine, events.WaitForEnd(), {5, 0, 1}, DownloadState::Finished, "NoNeedDownload");
  EXPECT_EQ(std::filesystem::last_write_time(package.Path()), written);
  EXPECT_EQ(FileMd5(package.Path()), package.Md5());
  EXPECT_EQ(events.Size(), 1u);
}

TEST(EngineDownload, NoUsableMirrorEndsWithDownloadCheckUrlError) {
  // Claimed so that no other suite serves there meanwhile; nothing listens.
  const testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kNoMirrorBlock);
  testfarm::ScratchDir scratch("engine-no-mirror");
  const std::vector<std::string> urls = {"http://" + block.Host(2) + "/download/package.exe",
                                         "http://" + block.Host(11) + "/download/package.exe"};
  const std::string manifest = ManifestXml(5 * 1024 * 1024, urls, std::string(32, 'A'), std::vector<std::string>(5, std::string(32, 'A')));
  EventLog events;
  auto engine = MakeEngine("//" + block.Host(11) + "/", &events);

  const std::wstring target = Utf8ToWide(scratch.File("package.exe"));
  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), target), kS_OK);
  const auto end = events.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 4);
  EXPECT_EQ(end->value, 0);
  EXPECT_EQ(end->total, 0);
  EXPECT_EQ(engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(engine->GetErrorName(), "DownloadCheckUrlError");
  EXPECT_TRUE(engine->GetUrlCfg().empty());
  EXPECT_EQ(engine->GetAllUrlInfo().size(), 10u);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("package.exe")));  // no file is created
  EXPECT_EQ(events.Size(), 1u);
}

TEST(EngineDownload, StopEndsEverythingAtOnce) {
  testfarm::MirrorFarmOptions options;
  options.package_size = 16 * testfarm::PackageFile::kChunkSize;
  for (auto& slot : options.slots) slot.limit_rate = 256 * 1024;  // slow enough to be stopped midway
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kStopBlock), options);
  testfarm::ScratchDir scratch("engine-stop");
  const std::string target = scratch.File("package.exe");
  EventLog events;
  auto engine = MakeEngine(farm.CdnMarker(), &events);
  const std::string manifest = ManifestFor(farm);

  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
  ASSERT_TRUE(events.WaitFor(3));
  ASSERT_EQ(engine->Stop(), kS_OK);
  EXPECT_FALSE(engine->IsRunning());
  const size_t events_at_stop = events.Size();
  EXPECT_EQ(OpenDescriptorsOf(target), 0);

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(events.Size(), events_at_stop);
  EXPECT_FALSE(engine->IsRunning());
  for (const DownloadItemInfo& item : ItemsOf(*engine)) EXPECT_EQ(item.status, E_Status_StopByDispatch);
  engine.reset();  // joins every engine thread
  EXPECT_EQ(events.Size(), events_at_stop);
}

TEST(EngineDownload, UnreadableFileAtTheCheckFailsTheDownload) {
  testfarm::MirrorFarmOptions options;
  options.package_size = 4 * testfarm::PackageFile::kChunkSize + 99;
  for (auto& slot : options.slots) slot.limit_rate = 2 * 1024 * 1024;
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kUnreadableBlock), options);
  testfarm::ScratchDir scratch("engine-unreadable");
  const std::string target = scratch.File("package.exe");
  EventLog events;
  // On the first write, a folder takes the package's place: the workers keep
  // writing into the moved file, and the check finds a path it cannot read.
  std::atomic<bool> swapped{false};
  events.on_event = [&](int32_t code, int32_t, int32_t) {
    if (code != 3 || swapped.exchange(true)) return;
    std::filesystem::rename(target, target + ".moved");
    std::filesystem::create_directory(target);
  };
  auto engine = MakeEngine(farm.CdnMarker(), &events);
  const std::string manifest = ManifestFor(farm);

  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
  const auto end = events.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 4);
  EXPECT_EQ(engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(engine->GetErrorName(), "CheckHashError");
  EXPECT_FALSE(engine->IsRunning());
  EXPECT_EQ(events.EndCount(), 1u);
}

// Try Again from inside the event callback: the end event of one download
// starts the next one on the same engine, whichever engine thread sends it
// (the manifest thread after a failed mirror check, a worker after the
// completion check). The second download runs to its own end.
TEST(EngineDownload, StartFromInsideTheEventCallbackRunsTheNextDownload) {
  const struct Case {
    const char* name;
    bool first_fails;  // the first manifest names no usable mirror
  } cases[] = {{"after event 4 from the manifest thread", true}, {"after event 5 from a worker", false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    testfarm::MirrorFarmOptions options;
    options.package_size = 3 * testfarm::PackageFile::kChunkSize + 5;
    testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kRestartBlocks + static_cast<int>(i)), options);
    testfarm::ScratchDir scratch("engine-restart");
    const std::string good = ManifestFor(farm);
    const std::vector<std::string> nowhere = {"http://" + farm.Block().Host(40) + "/download/package.exe"};
    const std::string first = cases[i].first_fails ? ManifestXml(farm.Package().Size(), nowhere, farm.Package().Md5(),
                                                                 farm.Package().ChunkMd5s())
                                                   : good;
    const std::string second_target = scratch.File("second.exe");
    EventLog events;
    std::unique_ptr<IDownloader> engine;
    std::atomic<int> restarts{0};
    events.on_event = [&](int32_t code, int32_t, int32_t) {
      if ((code == 4 || code == 5) && restarts.fetch_add(1) == 0) {
        EXPECT_EQ(engine->DownloadFromConfigData(good.data(), good.size(), Utf8ToWide(second_target)), kS_OK);
      }
    };
    engine = MakeEngine(farm.CdnMarker(), &events);
    ASSERT_EQ(engine->DownloadFromConfigData(first.data(), first.size(), Utf8ToWide(scratch.File("first.exe"))), kS_OK);
    ASSERT_TRUE(events.WaitForEnds(2, std::chrono::seconds(60)));
    // The second end (a worker's event 7 may still follow it).
    std::vector<enginetest::RecordedEvent> ends;
    for (const enginetest::RecordedEvent& event : events.Events()) {
      if (event.code == 4 || event.code == 5) ends.push_back(event);
    }
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].code, cases[i].first_fails ? 4 : 5);
    EXPECT_EQ(ends[1].code, 5);
    EXPECT_EQ(ends[1].value, static_cast<int32_t>(farm.Package().Size()));
    EXPECT_EQ(engine->GetState(), DownloadState::Finished);
    EXPECT_EQ(engine->GetErrorName(), "NoError");
    EXPECT_EQ(FileMd5(second_target), farm.Package().Md5());
    engine.reset();
    EXPECT_EQ(events.EndCount(), 2u);
  }
}

// A repair time limit that runs out while the repair itself succeeds: the
// verified end and the repair failure race, and whichever comes first ends
// the download whole (state, error name and end event agree).
TEST(EngineDownload, FirstEndWinsWithItsStateAndErrorTogether) {
  testfarm::MirrorFarmOptions options;
  options.package_size = 4 * testfarm::PackageFile::kChunkSize + 3;
  options.slots[1].kind = testfarm::FarmSlot::Kind::Fault;
  options.slots[1].fault.corrupt_chunk = 0;  // range 1 and chunk 0 overlap
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kFirstEndBlock), options);
  testfarm::ScratchDir scratch("engine-first-end");
  const std::string manifest = ManifestFor(farm);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    DownloaderSettings settings;
    settings.cdn_markers.push_back(farm.CdnMarker());
    settings.repair_limits.total_ms = 0;  // up as soon as a repair has begun
    settings.dispatch_timing.period_ms = 20;
    EventLog events;  // outlives the engine, whose threads call it
    std::unique_ptr<IDownloader> engine;
    ASSERT_EQ(CreateDownloader(settings, &engine), kS_OK);
    engine->SetEventCallback(events.Callback());
    const std::string target = scratch.File("package-" + std::to_string(round) + ".exe");
    ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
    const auto end = events.WaitForEnd(std::chrono::seconds(60));
    ASSERT_TRUE(end.has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // room for a late failure
    if (end->code == 5) {
      EXPECT_EQ(engine->GetState(), DownloadState::Finished);
      EXPECT_EQ(engine->GetErrorName(), "NoError");
    } else {
      EXPECT_EQ(end->code, 4);
      EXPECT_EQ(engine->GetState(), DownloadState::Failed);
      EXPECT_EQ(engine->GetErrorName(), "RepairFailError");
    }
    EXPECT_EQ(events.EndCount(), 1u);
  }
}

// Deleting an engine while a mirror holds a range open without sending a
// byte returns within seconds: the stalled transfer ends at its next
// progress report, not at libcurl's low-speed limit or the time-out.
TEST(EngineDownload, DeletingTheEngineWithAStalledMirrorReturnsWithinSeconds) {
  testfarm::MirrorFarmOptions options;
  for (auto& slot : options.slots) slot.limit_rate = 256 * 1024;
  options.slots[0].kind = testfarm::FarmSlot::Kind::Fault;
  options.slots[0].fault.stall = testfarm::StallMode::Headers;
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kDestroyBlock), options);
  testfarm::ScratchDir scratch("engine-destroy");
  EventLog events;
  auto engine = MakeEngine(farm.CdnMarker(), &events);
  const std::string manifest = ManifestFor(farm);
  const std::wstring target = Utf8ToWide(scratch.File("package.exe"));
  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), target), kS_OK);
  ASSERT_TRUE(events.WaitFor(3));
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the stalled range has been quiet a while

  const auto before = std::chrono::steady_clock::now();
  engine.reset();
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(events.EndCount(), 0u);
}

// The manifest-URL route makes three attempts, each a fresh GET, before
// "ConfigDownloadError"; a server that answers on the third is used.
TEST(EngineDownload, ManifestUrlGetsThreeAttempts) {
  const struct Case {
    const char* name;
    uint64_t failing_gets;
    int end_code;
    const char* error;
  } cases[] = {{"answers on the third attempt", 2, 5, "NoError"}, {"never answers", 100, 4, "ConfigDownloadError"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    testfarm::MirrorFarmOptions options;
    options.package_size = 2 * testfarm::PackageFile::kChunkSize + 1;
    testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kManifestAttemptBlocks + static_cast<int>(i)), options);
    testfarm::ScratchDir scratch("engine-manifest-url");
    const std::string manifest_path = scratch.File("manifest.xml");
    std::ofstream(manifest_path, std::ios::binary) << ManifestFor(farm);
    testfarm::FaultMirrorOptions server_options;
    server_options.address = farm.Block().Host(20);
    server_options.file_path = manifest_path;
    server_options.name = "manifest.xml";
    server_options.get_status = 503;
    server_options.fault_times = c.failing_gets;
    testfarm::FaultMirror server(server_options);
    EventLog events;
    auto engine = MakeEngine(farm.CdnMarker(), &events);
    const std::string target = scratch.File("package.exe");

    ASSERT_EQ(engine->DownloadFromConfigUrl(server.Url(), Utf8ToWide(target)), kS_OK);
    const auto end = events.WaitForEnd(std::chrono::seconds(60));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, c.end_code);
    EXPECT_EQ(engine->GetErrorName(), c.error);
    EXPECT_EQ(WaitForRequestCount([&] { return server.Requests(); }, "GET", "", 3), 3u);
    if (c.end_code == 5) {
      EXPECT_EQ(FileMd5(target), farm.Package().Md5());
    }
  }
}

// A "manifest" far larger than any real one is not written out whole, and
// the route ends with "ConfigDownloadError".
TEST(EngineDownload, OversizedManifestIsRefused) {
  const testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kManifestSizeBlock);
  testfarm::ScratchDir scratch("engine-manifest-size");
  testfarm::PackageFile huge(scratch.File("huge.xml"), 6 * testfarm::PackageFile::kChunkSize);
  testfarm::FaultMirrorOptions server_options;
  server_options.address = block.Host(2);
  server_options.file_path = huge.Path();
  testfarm::FaultMirror server(server_options);
  EventLog events;
  auto engine = MakeEngine("", &events);
  const std::string target = scratch.File("package.exe");

  ASSERT_EQ(engine->DownloadFromConfigUrl(server.Url(), Utf8ToWide(target)), kS_OK);
  ExpectEnd(*engine, events.WaitForEnd(std::chrono::seconds(60)), {4, 0, 0}, DownloadState::Failed,
            "ConfigDownloadError");
  std::error_code error;
  EXPECT_LE(std::filesystem::file_size(target + ".cfg", error), 4u << 20);
}

// Only http and https are spoken: a manifest URL or a mirror named with
// file:// reads nothing, even when the file exists and has the right size.
TEST(EngineDownload, OnlyHttpAndHttpsAreFetched) {
  testfarm::ScratchDir scratch("engine-schemes");
  std::filesystem::create_directories(scratch.File("cdnfiles/download"));
  testfarm::PackageFile package(scratch.File("cdnfiles/download/package.exe"), 2 * testfarm::PackageFile::kChunkSize);
  const std::string file_url = "file://" + package.Path();
  const std::string manifest = ManifestXml(package.Size(), {file_url}, package.Md5(), package.ChunkMd5s());
  const std::string target = scratch.File("package.exe");
  {
    EventLog events;
    auto engine = MakeEngine("/cdnfiles/", &events);  // the file URL counts as the CDN: no ping, no status page
    ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
    ExpectEnd(*engine, events.WaitForEnd(std::chrono::seconds(60)), {4, 0, 0}, DownloadState::Failed,
              "DownloadCheckUrlError");
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  {
    const std::string manifest_path = scratch.File("manifest.xml");
    std::ofstream(manifest_path, std::ios::binary) << manifest;
    EventLog events;
    auto engine = MakeEngine("", &events);
    ASSERT_EQ(engine->DownloadFromConfigUrl("file://" + manifest_path, Utf8ToWide(target)), kS_OK);
    ExpectEnd(*engine, events.WaitForEnd(std::chrono::seconds(60)), {4, 0, 0}, DownloadState::Failed,
              "ConfigDownloadError");
    std::error_code error;
    const auto cfg_size = std::filesystem::file_size(target + ".cfg", error);
    EXPECT_TRUE(error || cfg_size == 0) << "the .cfg holds " << cfg_size << " bytes";
  }
}

// Try Again on a file an earlier attempt left behind: the chunks that match
// the manifest are kept, only the others are fetched, and the whole file
// verifies. An attempt that failed part-way leaves the file shorter than the
// package when its last range had not finished: its whole chunks count too.
struct TryAgainCase {
  const char* name;
  std::vector<uint64_t> damaged_chunks;
  uint64_t left_length;  // 0: the whole package
  double fetched_low, fetched_high;  // in chunks
  // Spans [first, last] an interrupted attempt never wrote (zeros).
  std::vector<std::pair<uint64_t, uint64_t>> unwritten = {};
};

TEST(EngineDownload, TryAgainKeepsTheChunksThatAlreadyMatch) {
  constexpr uint64_t kChunk = testfarm::PackageFile::kChunkSize;
  const std::vector<TryAgainCase> cases = {
      {"full length, two damaged chunks", {3, 9}, 0, 2, 3},
      // Chunk 3 holds no zeros, so it is fetched by the repair after the check;
      // of chunk 7 only what follows the file's end. Aborted ranges count the
      // bytes already in the socket: a margin of two chunks.
      {"cut inside chunk 7, chunk 3 damaged: chunk 3 and chunks 7-12 fetched", {3}, 7 * kChunk + 500, 5.99, 8},
      // Four ranges of three chunks, each written 60 % from its start:
      // only the never-written 40 % is fetched, not the chunks around it.
      // The last range's hole is the end the file never reached. Holes: 4.8
      // chunks; the whole chunks around them: 8. Aborted ranges count the
      // bytes already in the socket (over a chunk on a loaded machine).
      {"four ranges interrupted part-way: only their holes are fetched", {}, 11324813, 4.7, 7.0,
       {{1887436, 3145727}, {5033165, 6291455}, {8178893, 9437183}}},
  };
  testfarm::MirrorFarmOptions options;
  options.package_size = 12 * kChunk + 321;
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kTryAgainBlock), options);
  for (const TryAgainCase& c : cases) {
    SCOPED_TRACE(c.name);
    testfarm::ScratchDir scratch("engine-try-again");
    const std::string target = scratch.File("package.exe");
    std::filesystem::copy_file(farm.Package().Path(), target);
    {
      std::fstream file(target, std::ios::binary | std::ios::in | std::ios::out);
      const std::string garbage(1000, 'x');
      for (const uint64_t chunk : c.damaged_chunks) {
        file.seekp(static_cast<std::streamoff>(chunk * kChunk + 500));
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
      }
    }
    {
      std::fstream file(target, std::ios::binary | std::ios::in | std::ios::out);
      for (const auto& [first, last] : c.unwritten) {
        const std::string zeros(static_cast<size_t>(last - first + 1), '\0');
        file.seekp(static_cast<std::streamoff>(first));
        file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
      }
    }
    if (c.left_length != 0) std::filesystem::resize_file(target, c.left_length);
    std::vector<size_t> requests_before;
    for (int slot = 0; slot < testfarm::MirrorFarm::kMirrorCount; ++slot) {
      requests_before.push_back(farm.Requests(slot).size());
    }

    EventLog events;
    auto engine = MakeEngine(farm.CdnMarker(), &events);
    const std::string manifest = ManifestFor(farm);
    ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
    const int32_t size = static_cast<int32_t>(farm.Package().Size());
    ExpectEnd(*engine, events.WaitForEnd(), {5, size, size}, DownloadState::Finished, "NoError");
    EXPECT_EQ(FileMd5(target), farm.Package().Md5());

    uint64_t fetched = 0;
    for (int slot = 0; slot < testfarm::MirrorFarm::kMirrorCount; ++slot) {
      const auto requests = farm.Requests(slot);
      for (size_t i = requests_before[static_cast<size_t>(slot)]; i < requests.size(); ++i) {
        if (requests[i].method == "GET") fetched += requests[i].body_bytes;
      }
    }
    EXPECT_GE(static_cast<double>(fetched), c.fetched_low * kChunk);
    EXPECT_LE(static_cast<double>(fetched), c.fetched_high * kChunk);  // not what was kept
  }
}

// Try Again after an attempt that was interrupted all over the file (its
// hand-overs and splits leave a hole in many chunks): more holes than the
// download has transfers. Each hole is a range of its own, so no byte of a
// chunk that verified is asked for again, and the ranges beyond the transfer
// count wait for a free connection instead of opening more.
constexpr uint64_t kHoleChunk = testfarm::PackageFile::kChunkSize;
constexpr size_t kHoles = 14;             // five mirrors carry ten transfers
constexpr uint64_t kHoleLength = 100000;  // too short for the dispatcher to split
constexpr size_t kTransfers = 10;
// Slow enough that the first ranges still run when the others are due.
constexpr uint64_t kHoleRate = 50 * 1024;

using Span = std::pair<uint64_t, uint64_t>;  // first, last

// How an interrupted attempt left the file: one hole of zeros inside each
// odd chunk, of the given lengths (each shorter than a chunk less 215,000
// bytes), the even chunks between them intact; and the mirrors' pace.
struct HoleLayout {
  std::vector<uint64_t> lengths = std::vector<uint64_t>(kHoles, kHoleLength);
  uint64_t rate = kHoleRate;
};

testfarm::MirrorFarmOptions ManyHolesFarm(const HoleLayout& layout = HoleLayout()) {
  testfarm::MirrorFarmOptions options;
  options.package_size = (2 * layout.lengths.size() + 1) * kHoleChunk + 321;
  for (auto& slot : options.slots) slot.limit_rate = layout.rate;
  return options;
}

// Writes the holes of `layout` into a copy of the package; returns them.
std::vector<Span> WriteHoledPackage(const testfarm::MirrorFarm& farm, const std::string& target,
                                    const HoleLayout& layout = HoleLayout()) {
  std::filesystem::copy_file(farm.Package().Path(), target);
  std::vector<Span> holes;
  std::fstream file(target, std::ios::binary | std::ios::in | std::ios::out);
  for (size_t i = 0; i < layout.lengths.size(); ++i) {
    const uint64_t first = (2 * i + 1) * kHoleChunk + 200000 + i * 1000;
    holes.emplace_back(first, first + layout.lengths[i] - 1);
    const std::string zeros(static_cast<size_t>(layout.lengths[i]), '\0');
    file.seekp(static_cast<std::streamoff>(first));
    file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  return holes;
}

uint64_t TotalLength(const std::vector<Span>& spans) {
  uint64_t total = 0;
  for (const Span& span : spans) total += span.second - span.first + 1;
  return total;
}

// The package ranges the farm was asked for.
std::vector<Span> RequestedRanges(const testfarm::MirrorFarm& farm, uint64_t* body_bytes) {
  std::vector<Span> ranges;
  *body_bytes = 0;
  for (int slot = 0; slot < testfarm::MirrorFarm::kMirrorCount; ++slot) {
    for (const testfarm::RequestRecord& request : farm.Requests(slot)) {
      if (request.method != "GET" || request.path.rfind("/download/", 0) != 0) continue;
      unsigned long long first = 0, last = 0;
      EXPECT_EQ(std::sscanf(request.range.c_str(), "bytes=%llu-%llu", &first, &last), 2) << request.range;
      ranges.emplace_back(first, last);
      *body_bytes += request.body_bytes;
    }
  }
  return ranges;
}

bool InsideOneOf(const std::vector<Span>& holes, const Span& range) {
  return std::any_of(holes.begin(), holes.end(),
                     [&](const Span& hole) { return range.first >= hole.first && range.second <= hole.second; });
}

size_t RunningTransfers(const IDownloader& engine) {
  const std::vector<DownloadItemInfo> items = ItemsOf(engine);
  return static_cast<size_t>(
      std::count_if(items.begin(), items.end(), [](const DownloadItemInfo& item) { return item.transfer_running; }));
}

struct ManyHolesCase {
  const char* name;
  // Slot 0's first ranges drop part-way: their rests are handed over while
  // other ranges still wait.
  bool first_mirror_drops;
  HoleLayout layout;
  int block;
};

// A mirror held to a rate by nginx sends its first second's worth at once:
// a hole larger than the dispatcher would split but within that burst is on
// its way whole as soon as it is asked for. Split when the two short holes
// end first (the first frees a connection for the waiting hole, the second
// leaves one idle), its cut-off part would be received, thrown away and
// fetched again.
HoleLayout HolesWithinTheFirstBurst() {
  HoleLayout layout;
  layout.lengths = {20000, 20000};
  layout.lengths.resize(kTransfers + 1, 800000);
  layout.rate = 1 << 20;
  return layout;
}

TEST(EngineDownload, TryAgainWithMoreHolesThanTransfersFetchesOnlyTheHoles) {
  const std::vector<ManyHolesCase> cases = {
      {"healthy farm", false, HoleLayout(), kManyHolesBlocks},
      {"a mirror drops its first ranges", true, HoleLayout(), kManyHolesBlocks + 1},
      {"holes a mirror sends at once", false, HolesWithinTheFirstBurst(), kBurstHolesBlock},
  };
  for (const ManyHolesCase& c : cases) {
    SCOPED_TRACE(c.name);
    testfarm::MirrorFarmOptions options = ManyHolesFarm(c.layout);
    if (c.first_mirror_drops) {
      options.slots[0].kind = testfarm::FarmSlot::Kind::Fault;
      options.slots[0].fault.drop_after = 40000;
      options.slots[0].fault.fault_times = 2;
    }
    testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(c.block), options);
    testfarm::ScratchDir scratch("engine-many-holes");
    const std::string target = scratch.File("package.exe");
    const std::vector<Span> holes = WriteHoledPackage(farm, target, c.layout);

    EventLog events;
    auto engine = MakeEngine(farm.CdnMarker(), &events);
    const std::string manifest = ManifestFor(farm);
    ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
    // Polled: a look may miss a peak, but never sees more than there were.
    size_t most_running = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (events.EndCount() == 0 && std::chrono::steady_clock::now() < deadline) {
      most_running = std::max(most_running, RunningTransfers(*engine));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int32_t size = static_cast<int32_t>(farm.Package().Size());
    ExpectEnd(*engine, events.WaitForEnd(), {5, size, size}, DownloadState::Finished, "NoError");
    EXPECT_EQ(FileMd5(target), farm.Package().Md5());
    EXPECT_LE(most_running, kTransfers);

    uint64_t fetched = 0;
    for (const Span& range : RequestedRanges(farm, &fetched)) {
      EXPECT_TRUE(InsideOneOf(holes, range)) << range.first << "-" << range.second << " asks for bytes that verified";
    }
    EXPECT_EQ(fetched, TotalLength(holes));  // every hole once
    if (c.first_mirror_drops) {
      const std::vector<testfarm::RequestRecord> dropping = farm.Requests(0);
      EXPECT_TRUE(std::any_of(dropping.begin(), dropping.end(), [](const testfarm::RequestRecord& request) {
        return request.method == "GET" && request.body_bytes == 40000;
      })) << "no range dropped";
    }
  }
}

// A Stop while ranges wait for a connection starts none of them.
TEST(EngineDownload, StopWhileRangesWaitStartsNoneOfThem) {
  testfarm::MirrorFarm farm(testfarm::AddressBlock::ForSuite(kStopWhileWaitingBlock), ManyHolesFarm());
  testfarm::ScratchDir scratch("engine-stop-waiting");
  const std::string target = scratch.File("package.exe");
  const std::vector<Span> holes = WriteHoledPackage(farm, target);
  EventLog events;
  auto engine = MakeEngine(farm.CdnMarker(), &events);
  const std::string manifest = ManifestFor(farm);
  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
  ASSERT_TRUE(events.WaitFor(static_cast<int32_t>(DownloadEvent::Progress)));
  ASSERT_EQ(engine->Stop(), kS_OK);
  // Every started transfer returns (and looks for a waiting range) soon.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (RunningTransfers(*engine) > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(RunningTransfers(*engine), 0u);
  EXPECT_EQ(ItemsOf(*engine).size(), kTransfers);
  engine.reset();
  farm.Stop();
  uint64_t fetched = 0;
  const std::vector<Span> waited(holes.begin() + kTransfers, holes.end());
  for (const Span& range : RequestedRanges(farm, &fetched)) {
    EXPECT_FALSE(InsideOneOf(waited, range)) << range.first << "-" << range.second << " started after the Stop";
  }
  EXPECT_EQ(events.EndCount(), 0u);
}

}  // namespace
