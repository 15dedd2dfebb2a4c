// The engine against mirrors that misbehave: a corrupted chunk, a stalled
// range, a server that ignores Range, a CDN that is all there is and fails,
// and a manifest whose digests can never match.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/hash/md5.h"
#include "download/engine/idownloader.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/engine_test_support.h"

namespace {

using enginetest::EventLog;
using enginetest::ItemsOf;
using enginetest::ManifestXml;
using testfarm::FarmSlot;
using testfarm::MirrorFarm;
using testfarm::MirrorFarmOptions;
using testfarm::PackageFile;

// Address blocks of this file (tests/download owns 30-99).
constexpr int kCorruptBlock = 35;
constexpr int kStallBlock = 36;
constexpr int kIgnoreRangeBlock = 37;
constexpr int kCdnOnlyBlock = 38;
constexpr int kLowerCaseBlock = 39;

// One download from a farm, with the engine kept for inspection.
struct FarmRun {
  EventLog events;
  std::unique_ptr<IDownloader> engine;
  std::optional<enginetest::RecordedEvent> end;
  std::string target;
};

void Download(const MirrorFarm& farm, const std::string& manifest, const testfarm::ScratchDir& scratch, FarmRun* run) {
  DownloaderSettings settings;
  settings.cdn_markers.push_back(farm.CdnMarker());
  ASSERT_EQ(CreateDownloader(settings, &run->engine), kS_OK);
  run->engine->SetEventCallback(run->events.Callback());
  run->target = scratch.File("package.exe");
  ASSERT_EQ(run->engine->DownloadFromConfigData(manifest.data(), manifest.size(), run->target), kS_OK);
  run->end = run->events.WaitForEnd();
  ASSERT_TRUE(run->end.has_value());
  EXPECT_EQ(run->events.EndCount(), 1u);
}

std::string ManifestFor(const MirrorFarm& farm) {
  return ManifestXml(farm.Package().Size(), farm.Urls(), farm.Package().Md5(), farm.Package().ChunkMd5s());
}

void ExpectVerified(const MirrorFarm& farm, const FarmRun& run) {
  EXPECT_EQ(run.end->code, 5);
  EXPECT_EQ(run.engine->GetState(), DownloadState::Finished);
  std::string digest;
  Md5TextOfFile(std::filesystem::path(run.target).wstring(), &digest);
  EXPECT_EQ(digest, farm.Package().Md5());
}

TEST(EngineFaults, CorruptedChunkIsRepairedOnceFromAnotherMirror) {
  MirrorFarmOptions options;  // 16 MiB + 12,345 bytes: ranges of 1,678,956 bytes
  for (FarmSlot& slot : options.slots) slot.limit_rate = 4 << 20;
  // Slot 1 serves ranges 1 and 6; range 6 holds all of chunk 10.
  options.slots[1].kind = FarmSlot::Kind::Fault;
  options.slots[1].fault.corrupt_chunk = 10;
  options.slots[1].fault.corrupt_times = 1;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kCorruptBlock), options);
  testfarm::ScratchDir scratch("engine-corrupt");
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run);
  ExpectVerified(farm, run);

  // A repair item starts at a chunk boundary (the dispatcher may split it
  // later like any other range, which only lowers its end).
  std::vector<DownloadItemInfo> repairs;
  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
    if (item.id >= 10 && item.start % PackageFile::kChunkSize == 0) repairs.push_back(item);
  }
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0].start, 10 * PackageFile::kChunkSize);
  EXPECT_NE(repairs[0].url, farm.Url(1));
  EXPECT_EQ(run.engine->GetRepairLink(), repairs[0].url);
}

TEST(EngineFaults, StalledRangeIsHandedOverFromWhereItsDataStopped) {
  MirrorFarmOptions options;
  options.package_size = 8 * PackageFile::kChunkSize + 4321;
  options.slots[2].kind = FarmSlot::Kind::Fault;
  options.slots[2].fault.stall = testfarm::StallMode::Headers;
  options.slots[2].fault.stall_after = 65536;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kStallBlock), options);
  testfarm::ScratchDir scratch("engine-stall");
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run);
  ExpectVerified(farm, run);

  const std::vector<DownloadItemInfo> items = ItemsOf(*run.engine);
  for (const int32_t stalled_id : {2, 7}) {  // the two ranges of slot 2
    const DownloadItemInfo& stalled = items[static_cast<size_t>(stalled_id)];
    ASSERT_EQ(stalled.url, farm.Url(2));
    EXPECT_TRUE(stalled.status == E_Status_Replaced || stalled.status == E_Status_StopByDispatch) << stalled.status;
    bool handed_over = false;
    for (const DownloadItemInfo& item : items) {
      handed_over = handed_over || (item.id > stalled.id && item.start == stalled.current && item.url != stalled.url);
    }
    EXPECT_TRUE(handed_over) << "range " << stalled_id << " stopped at " << stalled.current;
  }
}

TEST(EngineFaults, ServerIgnoringRangeFillsExactlyItsRangeAndCountsComplete) {
  MirrorFarmOptions options;
  options.package_size = 4 * PackageFile::kChunkSize + 123;
  options.slots[3].kind = FarmSlot::Kind::Fault;
  options.slots[3].fault.ignore_range = true;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kIgnoreRangeBlock), options);
  testfarm::ScratchDir scratch("engine-ignore-range");
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run);
  ExpectVerified(farm, run);

  size_t on_that_mirror = 0;
  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
    EXPECT_NE(item.status, E_Status_Replaced) << item.id;  // nothing was fetched again
    if (item.url != farm.Url(3)) continue;
    ++on_that_mirror;
    EXPECT_EQ(item.current, item.end + 1) << item.id;
  }
  EXPECT_GE(on_that_mirror, 2u);
  EXPECT_EQ(run.engine->GetRepairLink(), "");
  // The mirror was asked for ranges and answered with the whole file.
  for (const testfarm::RequestRecord& request : farm.Requests(3)) {
    if (request.method == "GET") {
      EXPECT_EQ(request.status, 200);
    }
  }
}

TEST(EngineFaults, FailingCdnThatIsTheOnlyMirrorEndsTheDownload) {
  MirrorFarmOptions options;
  options.package_size = 2 * PackageFile::kChunkSize;
  for (int slot = 0; slot < MirrorFarm::kCdnSlot; ++slot) options.slots[static_cast<size_t>(slot)].kind = FarmSlot::Kind::Down;
  options.slots[MirrorFarm::kCdnSlot].kind = FarmSlot::Kind::Fault;
  options.slots[MirrorFarm::kCdnSlot].fault.drop_after = 100000;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kCdnOnlyBlock), options);
  testfarm::ScratchDir scratch("engine-cdn-only");
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run);

  EXPECT_EQ(run.end->code, 4);
  EXPECT_EQ(run.end->total, static_cast<int32_t>(farm.Package().Size()));
  EXPECT_EQ(run.engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(run.engine->GetErrorName(), "DispatchFailError");
  EXPECT_EQ(run.engine->GetLastFailLink(), farm.CdnUrl());
  EXPECT_NE(run.engine->GetTransferError(), 0);
  const std::vector<UrlCfg> used = run.engine->GetUrlCfg();
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].url, farm.CdnUrl());
  // Five ranges, all on the CDN.
  const std::vector<DownloadItemInfo> items = ItemsOf(*run.engine);
  ASSERT_GE(items.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(items[i].url, farm.CdnUrl());
  EXPECT_FALSE(run.engine->IsRunning());
}

TEST(EngineFaults, LowerCaseManifestDigestsEndInRepairFailErrorAfterBoundedRepairs) {
  MirrorFarmOptions options;
  options.package_size = PackageFile::kChunkSize + 5;  // two chunks
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kLowerCaseBlock), options);
  testfarm::ScratchDir scratch("engine-lower-case");
  std::vector<std::string> chunks;
  for (const std::string& hash : farm.Package().ChunkMd5s()) chunks.push_back(enginetest::Lower(hash));
  const std::string manifest =
      ManifestXml(farm.Package().Size(), farm.Urls(), enginetest::Lower(farm.Package().Md5()), chunks);
  FarmRun run;
  Download(farm, manifest, scratch, &run);

  EXPECT_EQ(run.end->code, 4);
  EXPECT_EQ(run.engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(run.engine->GetErrorName(), "RepairFailError");
  size_t repairs = 0;
  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
    if (item.id >= 10 && item.start % PackageFile::kChunkSize == 0) ++repairs;
  }
  const size_t expected = static_cast<size_t>(RepairLimits().repairs_per_chunk) * chunks.size();
  EXPECT_EQ(repairs, expected);
}

}  // namespace
