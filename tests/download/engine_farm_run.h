#pragma once
// One download from a mirror farm with the engine kept for inspection, for
// the engine suites that run against real mirrors on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/hash/md5.h"
#include "common/text/text_convert.h"
#include "download/engine/idownloader.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/engine_test_support.h"

namespace enginetest {

struct FarmRun {
  EventLog events;
  std::unique_ptr<IDownloader> engine;
  std::optional<RecordedEvent> end;
  std::string target;
};

// The farm's CDN marker in `settings`, then a download of `manifest` into
// the scratch folder, waiting up to `limit` for its end: exactly one end
// event must arrive.
inline void Download(const testfarm::MirrorFarm& farm, const std::string& manifest,
                     const testfarm::ScratchDir& scratch, FarmRun* run,
                     DownloaderSettings settings = DownloaderSettings(),
                     std::chrono::seconds limit = std::chrono::seconds(120)) {
  settings.cdn_markers.push_back(farm.CdnMarker());
  ASSERT_EQ(CreateDownloader(settings, &run->engine), kS_OK);
  run->engine->SetEventCallback(run->events.Callback());
  run->target = scratch.File("package.exe");
  ASSERT_EQ(run->engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(run->target)), kS_OK);
  run->end = run->events.WaitForEnd(limit);
  ASSERT_TRUE(run->end.has_value()) << "no end event within " << limit.count() << " s";
  EXPECT_EQ(run->events.EndCount(), 1u);
}

inline std::string ManifestFor(const testfarm::MirrorFarm& farm) {
  return ManifestXml(farm.Package().Size(), farm.Urls(), farm.Package().Md5(), farm.Package().ChunkMd5s());
}

inline void ExpectVerified(const testfarm::MirrorFarm& farm, const FarmRun& run) {
  ASSERT_TRUE(run.end.has_value());
  EXPECT_EQ(run.end->code, 5) << run.engine->GetErrorName();
  EXPECT_EQ(run.engine->GetState(), DownloadState::Finished);
  EXPECT_EQ(run.engine->GetErrorName(), "NoError");
  std::string digest;
  Md5TextOfFile(std::filesystem::path(run.target).wstring(), &digest);
  EXPECT_EQ(digest, farm.Package().Md5());
}

// The items that repair a damaged chunk (not their hand-overs or pieces).
inline std::vector<DownloadItemInfo> RepairItems(const IDownloader& engine) {
  std::vector<DownloadItemInfo> repairs;
  for (const DownloadItemInfo& item : ItemsOf(engine)) {
    if (item.origin.role == ItemRole::Repair) repairs.push_back(item);
  }
  return repairs;
}

}  // namespace enginetest
