// The engine's lifecycle against real mirrors: a Stop that lands while a
// start made inside the event callback is still setting up, a manifest
// whose chunk digests do not fit its size, and threads the system refuses
// to start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/text/text_convert.h"
#include "download/engine/idownloader.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/engine_farm_run.h"
#include "tests/download/engine_test_support.h"

namespace {

using enginetest::EventLog;
using enginetest::ManifestFor;
using enginetest::ManifestXml;
using testfarm::MirrorFarm;
using testfarm::MirrorFarmOptions;
using testfarm::PackageFile;

// Address blocks of this file (tests/download owns 30-99).
constexpr int kStopAfterRestartBlocks = 74;  // 74-75, one per case
constexpr int kChunkCountBlock = 76;
constexpr int kRefusedThreadBlock = 77;

// Starts threads as the system does, except the first of `refused`, which it
// refuses as the system would when it has none to give.
ThreadStart RefusingFirst(EngineThread refused, std::shared_ptr<std::atomic<int>> refusals) {
  return [refused, refusals](EngineThread role, std::function<void()> body) {
    if (role == refused && refusals->fetch_add(1) == 0) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "refused by the test");
    }
    return std::thread(std::move(body));
  };
}

// Try Again from inside the event callback, then Stop at once (the user
// closes the window): the new start has not set itself up yet, and the Stop
// must hold for it. No second download runs, no event follows, no file is
// made.
TEST(EngineLifecycle, StopRightAfterAStartFromTheCallbackHolds) {
  const struct Case {
    const char* name;
    bool first_fails;  // the first manifest names no usable mirror
  } cases[] = {{"after event 4 from the manifest thread", true}, {"after event 5 from a worker", false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    MirrorFarmOptions options;
    options.package_size = 3 * PackageFile::kChunkSize + 5;
    MirrorFarm farm(testfarm::AddressBlock::ForSuite(kStopAfterRestartBlocks + static_cast<int>(i)), options);
    testfarm::ScratchDir scratch("engine-stop-after-restart");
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
        EXPECT_EQ(engine->Stop(), kS_OK);
      }
    };
    DownloaderSettings settings;
    settings.cdn_markers.push_back(farm.CdnMarker());
    ASSERT_EQ(CreateDownloader(settings, &engine), kS_OK);
    engine->SetEventCallback(events.Callback());
    ASSERT_EQ(engine->DownloadFromConfigData(first.data(), first.size(), Utf8ToWide(scratch.File("first.exe"))), kS_OK);
    ASSERT_TRUE(events.WaitForEnds(1, std::chrono::seconds(60)));
    // A second download of this package ends well within this.
    EXPECT_FALSE(events.WaitForEnds(2, std::chrono::seconds(4))) << "the stopped start ran its download";
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_FALSE(std::filesystem::exists(second_target));
    engine.reset();
    EXPECT_EQ(events.EndCount(), 1u);
  }
}

// Chunk digests that do not fit the size: no chunk can be checked or
// repaired, so only the whole-file digest decides. A right one verifies the
// download; a wrong one ends it as a failed check with no repair started.
TEST(EngineLifecycle, ChunkCountThatDoesNotFitTheSizeLeavesTheWholeFileDigestToDecide) {
  MirrorFarmOptions options;
  options.package_size = 4 * PackageFile::kChunkSize + 77;  // five chunks
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kChunkCountBlock), options);
  const struct Case {
    const char* name;
    int extra;  // chunk digests beyond the right number
    bool whole_digest_right;
    int end_code;
    const char* error;
  } cases[] = {
      {"one too few, whole digest right", -1, true, 5, "NoError"},
      {"one too many, whole digest right", 1, true, 5, "NoError"},
      {"one too few, whole digest wrong", -1, false, 4, "CheckHashError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> chunks = farm.Package().ChunkMd5s();
    if (c.extra < 0) chunks.pop_back();
    if (c.extra > 0) chunks.push_back(chunks.back());
    const std::string whole = c.whole_digest_right ? farm.Package().Md5() : std::string(32, '0');
    const std::string manifest = ManifestXml(farm.Package().Size(), farm.Urls(), whole, chunks);
    testfarm::ScratchDir scratch("engine-chunk-count");
    enginetest::FarmRun run;
    enginetest::Download(farm, manifest, scratch, &run, DownloaderSettings(), std::chrono::seconds(60));
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->code, c.end_code);
    EXPECT_EQ(run.engine->GetErrorName(), c.error);
    for (const DownloadItemInfo& item : enginetest::ItemsOf(*run.engine)) {
      EXPECT_LT(item.origin.repair_chunk, 0) << "a repair started for a chunk no digest can check";
    }
  }
}

// Whichever thread the system refuses to start (the manifest thread, the
// dispatcher, a range, a repair, the hash pass's helper), the download ends
// as failed with an error that says so and exactly one event 4, and the
// process goes on.
TEST(EngineLifecycle, RefusedThreadStartEndsTheDownloadAsFailed) {
  MirrorFarmOptions options;  // 16 MiB + 12,345 bytes: range 1 starts inside chunk 1
  for (testfarm::FarmSlot& slot : options.slots) slot.limit_rate = 4 << 20;
  // Every answer of slot 1 damages chunk 1, so every download needs a repair.
  options.slots[1].kind = testfarm::FarmSlot::Kind::Fault;
  options.slots[1].fault.corrupt_chunk = 1;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kRefusedThreadBlock), options);
  const struct Case {
    const char* name;
    EngineThread refused;
  } cases[] = {
      {"manifest thread", EngineThread::Manifest}, {"dispatcher", EngineThread::Dispatcher},
      {"a range", EngineThread::Range},            {"a repair", EngineThread::Repair},
      {"the hash pass", EngineThread::HashPass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testfarm::ScratchDir scratch("engine-refused-thread");
    auto refusals = std::make_shared<std::atomic<int>>(0);
    DownloaderSettings settings;
    settings.thread_start = RefusingFirst(c.refused, refusals);
    enginetest::FarmRun run;
    enginetest::Download(farm, ManifestFor(farm), scratch, &run, settings, std::chrono::seconds(60));
    ASSERT_TRUE(run.end.has_value());
    EXPECT_GE(refusals->load(), 1) << "no such thread was started";
    EXPECT_EQ(run.end->code, 4);
    EXPECT_EQ(run.engine->GetState(), DownloadState::Failed);
    EXPECT_EQ(run.engine->GetErrorName(), "ThreadStartError");
    EXPECT_FALSE(run.engine->IsRunning());
    run.engine.reset();
    EXPECT_EQ(run.events.EndCount(), 1u);
  }
}

}  // namespace
