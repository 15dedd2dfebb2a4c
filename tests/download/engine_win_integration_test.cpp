// The download engine under wine64 against real nginx mirrors on loopback:
// the ctest fixture engine_win_farm (engine_win_farm.sh) starts ten mirrors on
// the host and names their folder in NORVIK_WIN_FARM_DIR; the manifest is
// written here from the package the mirrors serve (and, for the manifest-URL
// route, served by the fixture as well).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/hash/md5.h"
#include "download/engine/idownloader.h"
#include "download/verify/repair_budget.h"
#include "tests/download/engine_test_support.h"
#include "tools/manifest/manifest_builder.h"

namespace {

using enginetest::EventLog;
using enginetest::ExpectEnd;
using enginetest::ItemsOf;
using enginetest::ManifestXml;

constexpr char kFarmDirVariable[] = "NORVIK_WIN_FARM_DIR";

// The host part of a URL with its slashes ("//127.0.180.15/"): the CDN
// marker that makes that mirror the CDN.
std::string HostMarkerOf(const std::string& url) {
  const size_t host_at = url.find("//");
  return url.substr(host_at, url.find('/', host_at + 2) + 1 - host_at);
}

// The farm the fixture started: its package, URLs (CDN last) and a manifest.
class WinFarm {
 public:
  WinFarm() {
    const char* dir = std::getenv(kFarmDirVariable);
    if (dir == nullptr || *dir == '\0') {
      problem_ = std::string(kFarmDirVariable) + " is not set (the engine_win_farm fixture sets it)";
      return;
    }
    dir_ = dir;
    std::ifstream list(dir_ + "/urls.txt");
    for (std::string line; std::getline(list, line);) {
      if (!line.empty()) urls_.push_back(line);
    }
    if (urls_.size() != 10) {
      problem_ = "the farm in " + dir_ + " lists " + std::to_string(urls_.size()) + " URLs, not ten";
      return;
    }
    if (!DigestPackage(Wide(PackagePath()), &digest_, &problem_)) return;
    manifest_ = ManifestXml(digest_.size, urls_, digest_.file_hash, digest_.chunk_hashes);
  }

  const std::string& Problem() const { return problem_; }
  std::string PackagePath() const { return dir_ + "/package.exe"; }
  // A fresh path for one test's target file.
  std::wstring Target(const std::string& name) const {
    const std::wstring path = Wide(dir_ + "/targets/" + name);
    std::filesystem::remove(path);
    return path;
  }
  const std::vector<std::string>& Urls() const { return urls_; }
  // The fault mirror `label` of the fixture ("corrupt", "stall",
  // "ignore-range", "dropping"); empty when the fixture started none.
  std::string FaultUrl(const std::string& label) const {
    std::ifstream file(dir_ + "/fault-" + label + ".url");
    std::string url;
    std::getline(file, url);
    return url;
  }
  // The farm's manifest as served for the manifest-URL route, and its text;
  // empty when the fixture serves none.
  std::string ServedManifestUrl() const { return FaultUrl("manifest"); }
  std::string ServedManifestText() const {
    std::ifstream file(dir_ + "/manifest.xml", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  const PackageDigest& Digest() const { return digest_; }
  const std::string& Manifest() const { return manifest_; }
  // The host text of the CDN (the farm's last mirror) as a marker.
  std::string CdnMarker() const { return HostMarkerOf(urls_.back()); }
  // The farm's manifest with fault mirror `label` in place of the first
  // mirror (which serves ranges 0 and 5); empty when there is no such mirror.
  std::string ManifestWithFirstMirror(const std::string& label) const {
    std::vector<std::string> urls = urls_;
    urls[0] = FaultUrl(label);
    if (urls[0].empty()) return {};
    return ManifestXml(digest_.size, urls, digest_.file_hash, digest_.chunk_hashes);
  }

  static std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

  // A fresh, empty folder `name` (wide) under the targets folder.
  std::wstring WideFolder(const std::wstring& name) const {
    const std::wstring folder = Wide(dir_) + L"/targets/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
  }

 private:
  std::string dir_;
  std::string problem_;
  std::vector<std::string> urls_;
  PackageDigest digest_;
  std::string manifest_;
};

class EngineWinIntegration : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(farm_.Problem().empty()) << farm_.Problem(); }

  std::unique_ptr<IDownloader> MakeEngine(EventLog* events, const std::string& cdn_marker = "") const {
    DownloaderSettings settings;
    settings.cdn_markers.push_back(cdn_marker.empty() ? farm_.CdnMarker() : cdn_marker);
    std::unique_ptr<IDownloader> engine;
    EXPECT_EQ(CreateDownloader(settings, &engine), kS_OK);
    if (engine) engine->SetEventCallback(events->Callback());
    return engine;
  }

  // A new engine downloading what `manifest` describes (the farm's own
  // manifest when empty) into `target`.
  std::unique_ptr<IDownloader> StartDownload(const std::wstring& target, EventLog* events,
                                             const std::string& manifest = "",
                                             const std::string& cdn_marker = "") const {
    auto engine = MakeEngine(events, cdn_marker);
    const std::string& text = manifest.empty() ? farm_.Manifest() : manifest;
    if (engine) {
      EXPECT_EQ(engine->DownloadFromConfigData(text.data(), text.size(), target), kS_OK);
    }
    return engine;
  }

  // The download ended with event 5 (size, size) and the file is the package.
  void ExpectVerified(const IDownloader& engine, EventLog* events, const std::wstring& target) const {
    const int32_t size = static_cast<int32_t>(farm_.Digest().size);
    ExpectEnd(engine, events->WaitForEnd(), {5, size, size}, DownloadState::Finished, "NoError");
    EXPECT_EQ(FileMd5(target), farm_.Digest().file_hash);
  }

  std::string FileMd5(const std::wstring& path) const {
    std::string digest;
    Md5TextOfFile(path, &digest);
    return digest;
  }

  WinFarm farm_;
};

TEST_F(EngineWinIntegration, HealthyFarmGivesAVerifiedFile) {
  const std::wstring target = farm_.Target("healthy.exe");
  EventLog events;
  auto engine = StartDownload(target, &events);
  ASSERT_TRUE(engine);
  ExpectVerified(*engine, &events, target);
  // Five ordinary mirrors, the CDN kept aside.
  const std::vector<UrlCfg> used = engine->GetUrlCfg();
  EXPECT_EQ(used.size(), 5u);
  for (const UrlCfg& mirror : used) EXPECT_NE(mirror.url, farm_.Urls().back());
  // The first ten items cut the file into ten equal ranges over the mirrors.
  const std::vector<DownloadItemInfo> items = ItemsOf(*engine);
  ASSERT_GE(items.size(), 10u);
  ASSERT_EQ(used.size(), 5u);
  const uint64_t length = farm_.Digest().size / 10;
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(items[i].start, i * length) << i;
    EXPECT_EQ(items[i].url, used[i % 5].url) << i;
  }
  EXPECT_EQ(events.EndCount(), 1u);
}

TEST_F(EngineWinIntegration, CompleteTargetNeedsNoDownload) {
  const std::wstring target = farm_.Target("complete.exe");
  std::filesystem::copy_file(WinFarm::Wide(farm_.PackagePath()), target);
  const auto written = std::filesystem::last_write_time(target);
  EventLog events;
  auto engine = StartDownload(target, &events);
  ASSERT_TRUE(engine);
  ExpectEnd(*engine, events.WaitForEnd(), {5, 0, 1}, DownloadState::Finished, "NoNeedDownload");
  EXPECT_EQ(std::filesystem::last_write_time(target), written);
  EXPECT_EQ(FileMd5(target), farm_.Digest().file_hash);
  EXPECT_EQ(events.Size(), 1u);
}

TEST_F(EngineWinIntegration, StopDuringTheDownloadEndsEverythingAtOnce) {
  const std::wstring target = farm_.Target("stopped.exe");
  EventLog events;
  auto engine = StartDownload(target, &events);
  ASSERT_TRUE(engine);
  // The farm's rate limit keeps the download going well past its first
  // progress event.
  ASSERT_TRUE(events.WaitFor(3));
  ASSERT_EQ(engine->Stop(), kS_OK);
  EXPECT_FALSE(engine->IsRunning());
  const size_t events_at_stop = events.Size();
  EXPECT_EQ(events.EndCount(), 0u);
  // The package file is closed: Windows refuses to delete a file that is
  // still open without delete sharing.
  std::error_code error;
  EXPECT_TRUE(std::filesystem::remove(target, error)) << error.message();

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(events.Size(), events_at_stop);
  EXPECT_FALSE(engine->IsRunning());
  engine.reset();  // joins every engine thread
  EXPECT_EQ(events.Size(), events_at_stop);
}

// The items that repair a chunk, as the engine records them.
std::vector<DownloadItemInfo> RepairItemsOf(const IDownloader& engine) {
  std::vector<DownloadItemInfo> repairs;
  for (const DownloadItemInfo& item : ItemsOf(engine)) {
    if (item.origin.role == ItemRole::Repair) repairs.push_back(item);
  }
  return repairs;
}

// A manifest whose digests can never match: the engine repairs every chunk a
// bounded number of times under Windows too, then gives up with its end event.
TEST_F(EngineWinIntegration, LowerCaseDigestsEndInRepairFailErrorAfterBoundedRepairs) {
  const std::wstring target = farm_.Target("lower-case.exe");
  std::vector<std::string> chunks;
  for (const std::string& hash : farm_.Digest().chunk_hashes) chunks.push_back(enginetest::Lower(hash));
  const std::string manifest =
      ManifestXml(farm_.Digest().size, farm_.Urls(), enginetest::Lower(farm_.Digest().file_hash), chunks);
  EventLog events;
  auto engine = StartDownload(target, &events, manifest);
  ASSERT_TRUE(engine);
  const auto end = events.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 4);
  EXPECT_EQ(engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(engine->GetErrorName(), "RepairFailError");
  // Every chunk is repaired; a chunk gets its bound of repairs only once
  // every mirror in use and the CDN have served it, so it may get more than
  // the bound, but never more than the bound plus one per mirror.
  std::vector<size_t> per_chunk(chunks.size(), 0);
  for (const DownloadItemInfo& repair : RepairItemsOf(*engine)) {
    ASSERT_GE(repair.origin.repair_chunk, 0);
    ASSERT_LT(static_cast<size_t>(repair.origin.repair_chunk), chunks.size());
    ++per_chunk[static_cast<size_t>(repair.origin.repair_chunk)];
  }
  const size_t mirrors = engine->GetUrlCfg().size() + 1;  // and the CDN
  for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
    EXPECT_GE(per_chunk[chunk], 1u) << chunk;
    EXPECT_LE(per_chunk[chunk], static_cast<size_t>(RepairLimits().repairs_per_chunk) + mirrors) << chunk;
  }
  EXPECT_EQ(events.EndCount(), 1u);
}

// A whole-file digest that never matches and one wrong chunk digest: only
// that chunk is fetched again, up to the bound. (A matching whole-file digest
// would end the check before the chunks are looked at.)
TEST_F(EngineWinIntegration, OneBadChunkDigestRepairsOnlyThatChunk) {
  const std::wstring target = farm_.Target("bad-chunk.exe");
  std::vector<std::string> chunks = farm_.Digest().chunk_hashes;
  ASSERT_GE(chunks.size(), 5u);
  chunks[3] = chunks[4];
  const std::string manifest =
      ManifestXml(farm_.Digest().size, farm_.Urls(), enginetest::Lower(farm_.Digest().file_hash), chunks);
  EventLog events;
  auto engine = StartDownload(target, &events, manifest);
  ASSERT_TRUE(engine);
  const auto end = events.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 4);
  EXPECT_EQ(engine->GetErrorName(), "RepairFailError");
  // Each mirror that passed the check (the CDN included) and had not served
  // the chunk repairs it once before the bound counts; the bound then ends it.
  const std::vector<DownloadItemInfo> repairs = RepairItemsOf(*engine);
  const std::vector<UrlCfg> checked = engine->GetAllUrlInfo();
  const size_t qualified =
      static_cast<size_t>(std::count_if(checked.begin(), checked.end(), [](const UrlCfg& url) { return url.valid; }));
  EXPECT_GE(repairs.size(), static_cast<size_t>(RepairLimits().repairs_per_chunk));
  EXPECT_LE(repairs.size(), std::max(qualified, static_cast<size_t>(RepairLimits().repairs_per_chunk)));
  std::set<std::string> repair_mirrors;
  for (const DownloadItemInfo& repair : repairs) {
    EXPECT_EQ(repair.start, 3 * kMd5ChunkSize);
    repair_mirrors.insert(repair.url);
  }
  if (repairs.size() > static_cast<size_t>(RepairLimits().repairs_per_chunk)) {
    EXPECT_EQ(repair_mirrors.size(), repairs.size()) << "a mirror repaired the chunk twice";
  }
}

// The first mirror corrupts chunk 0 once: the check finds it, one repair item
// fetches that chunk from another mirror, and the file verifies.
TEST_F(EngineWinIntegration, CorruptedChunkIsRepairedOnceFromAnotherMirror) {
  // The faulty mirror serves the first range, which lies inside chunk 0.
  const std::string manifest = farm_.ManifestWithFirstMirror("corrupt");
  ASSERT_FALSE(manifest.empty()) << "the fixture started no corrupting mirror";
  const std::string fault_url = farm_.FaultUrl("corrupt");
  const std::wstring target = farm_.Target("corrupt.exe");
  EventLog events;
  auto engine = StartDownload(target, &events, manifest);
  ASSERT_TRUE(engine);
  ExpectVerified(*engine, &events, target);
  const std::vector<DownloadItemInfo> repairs = RepairItemsOf(*engine);
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0].start, 0u);
  EXPECT_NE(repairs[0].url, fault_url);
}

// The first mirror sends 64 KiB of every answer, then nothing: after 6 s
// without data the dispatcher hands each of its ranges to another mirror
// from where its data stopped, and the file verifies.
TEST_F(EngineWinIntegration, StalledRangesAreHandedOverFromWhereTheirDataStopped) {
  const std::string manifest = farm_.ManifestWithFirstMirror("stall");
  ASSERT_FALSE(manifest.empty()) << "the fixture started no stalling mirror";
  const std::string stall_url = farm_.FaultUrl("stall");
  const std::wstring target = farm_.Target("stall.exe");
  EventLog events;
  auto engine = StartDownload(target, &events, manifest);
  ASSERT_TRUE(engine);
  ExpectVerified(*engine, &events, target);
  const std::vector<DownloadItemInfo> items = ItemsOf(*engine);
  for (const size_t stalled_id : {size_t{0}, size_t{5}}) {
    ASSERT_GT(items.size(), stalled_id);
    const DownloadItemInfo& stalled = items[stalled_id];
    ASSERT_EQ(stalled.url, stall_url);
    bool handed_over = false;
    for (const DownloadItemInfo& item : items) {
      handed_over = handed_over || (item.id > stalled.id && item.start == stalled.current && item.url != stall_url);
    }
    EXPECT_TRUE(handed_over) << "range " << stalled_id << " stopped at " << stalled.current;
  }
}

// The first mirror answers every ranged request with the whole file: each of
// its ranges takes exactly its own bytes and counts complete, nothing is
// fetched again.
TEST_F(EngineWinIntegration, ServerIgnoringRangeFillsExactlyItsRanges) {
  const std::string manifest = farm_.ManifestWithFirstMirror("ignore-range");
  ASSERT_FALSE(manifest.empty()) << "the fixture started no mirror ignoring Range";
  const std::string ignore_url = farm_.FaultUrl("ignore-range");
  const std::wstring target = farm_.Target("ignore-range.exe");
  EventLog events;
  auto engine = StartDownload(target, &events, manifest);
  ASSERT_TRUE(engine);
  ExpectVerified(*engine, &events, target);
  size_t on_that_mirror = 0;
  for (const DownloadItemInfo& item : ItemsOf(*engine)) {
    EXPECT_NE(item.status, E_Status_Replaced) << item.id;
    if (item.url != ignore_url) continue;
    ++on_that_mirror;
    EXPECT_EQ(item.current, item.end + 1) << item.id;
  }
  EXPECT_GE(on_that_mirror, 2u);
  EXPECT_TRUE(RepairItemsOf(*engine).empty());
}

// Nine mirrors nobody answers on and a CDN that drops every download: the CDN
// alone gets five ranges, every one fails, and the download ends.
TEST_F(EngineWinIntegration, FailingCdnThatIsTheOnlyMirrorEndsTheDownload) {
  const std::string cdn_url = farm_.FaultUrl("dropping");
  ASSERT_FALSE(cdn_url.empty()) << "the fixture started no dropping mirror";
  const std::string marker = HostMarkerOf(cdn_url);
  const std::string prefix = marker.substr(0, marker.rfind('.') + 1);  // "//127.0.180."
  std::vector<std::string> urls;
  for (int octet = 20; octet < 29; ++octet) urls.push_back("http:" + prefix + std::to_string(octet) + "/download/package.exe");
  urls.push_back(cdn_url);
  const std::string manifest =
      ManifestXml(farm_.Digest().size, urls, farm_.Digest().file_hash, farm_.Digest().chunk_hashes);
  const std::wstring target = farm_.Target("cdn-only.exe");
  EventLog events;
  auto engine = StartDownload(target, &events, manifest, marker);
  ASSERT_TRUE(engine);
  const auto end = events.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 4);
  EXPECT_EQ(engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(engine->GetErrorName(), "DispatchFailError");
  EXPECT_EQ(engine->GetLastFailLink(), cdn_url);
  const std::vector<UrlCfg> used = engine->GetUrlCfg();
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].url, cdn_url);
  const std::vector<DownloadItemInfo> items = ItemsOf(*engine);
  ASSERT_GE(items.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(items[i].url, cdn_url) << i;
  EXPECT_FALSE(engine->IsRunning());
  EXPECT_EQ(events.EndCount(), 1u);
}

// A user whose profile folder is named in letters no single ANSI code page
// holds (Cyrillic and Chinese together): the engine creates, sizes, reads,
// resumes and repairs its target there as anywhere else. Each case leaves the
// target as an earlier attempt would have.
struct WideFolderCase {
  const char* name;
  uint64_t left_length;                  // 0: no file; else the package cut to this length
  std::vector<uint64_t> damaged_chunks;  // chunks overwritten with garbage
  uint64_t first_fetched;                // no range or repair starts before this byte
  size_t repairs;                        // repair items expected
};

const std::wstring kWideFolderName =
    L"\u041f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u0442\u0435\u043b\u044c \u7528\u6237";
const std::wstring kWideTargetName = L"Norvik Screen Recorder(1.0.0.2).exe";

TEST_F(EngineWinIntegration, TargetInAFolderOutsideTheAnsiCodePage) {
  const uint64_t size = farm_.Digest().size;
  ASSERT_GE(size, 6 * kMd5ChunkSize);
  const std::vector<WideFolderCase> cases = {
      {"a fresh download", 0, {}, 0, 0},
      // An attempt that stopped inside chunk 4: chunks 0-3 are kept.
      {"resumed after an attempt cut inside chunk 4", 4 * kMd5ChunkSize + 500, {}, 4 * kMd5ChunkSize, 0},
      // A whole file whose chunk 2 was damaged: only that chunk is repaired.
      {"a damaged chunk repaired in place", size, {2}, 2 * kMd5ChunkSize, 1},
  };
  for (const WideFolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring target = farm_.WideFolder(kWideFolderName) + L"/" + kWideTargetName;
    if (c.left_length != 0) {
      std::filesystem::copy_file(WinFarm::Wide(farm_.PackagePath()), target);
      std::fstream file(std::filesystem::path(target), std::ios::binary | std::ios::in | std::ios::out);
      const std::string garbage(1000, 'x');
      for (const uint64_t chunk : c.damaged_chunks) {
        file.seekp(static_cast<std::streamoff>(chunk * kMd5ChunkSize + 500));
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
      }
      file.close();
      std::filesystem::resize_file(target, c.left_length);
    }
    EventLog events;
    auto engine = StartDownload(target, &events);
    ASSERT_TRUE(engine);
    const int32_t whole = static_cast<int32_t>(size);
    ExpectEnd(*engine, events.WaitForEnd(), {5, whole, whole}, DownloadState::Finished, "NoError");
    std::string digest;
    EXPECT_TRUE(Md5TextOfFile(target, &digest));
    EXPECT_EQ(digest, farm_.Digest().file_hash);
    for (const DownloadItemInfo& item : ItemsOf(*engine)) EXPECT_GE(item.start, c.first_fetched) << item.id;
    const std::vector<DownloadItemInfo> repairs = RepairItemsOf(*engine);
    EXPECT_EQ(repairs.size(), c.repairs);
    for (const DownloadItemInfo& repair : repairs) EXPECT_EQ(repair.start, c.first_fetched);
  }
}

// The manifest fetched from a URL is kept beside the target (target +
// ".cfg"), in the same folder outside the ANSI code page.
TEST_F(EngineWinIntegration, ManifestFromAUrlIsKeptBesideATargetOutsideTheAnsiCodePage) {
  const std::string url = farm_.ServedManifestUrl();
  ASSERT_FALSE(url.empty()) << "the fixture serves no manifest";
  const std::wstring target = farm_.WideFolder(kWideFolderName) + L"/" + kWideTargetName;
  EventLog events;
  auto engine = MakeEngine(&events);
  ASSERT_TRUE(engine);
  ASSERT_EQ(engine->DownloadFromConfigUrl(url, target), kS_OK);
  ExpectVerified(*engine, &events, target);
  std::ifstream kept(std::filesystem::path(target + L".cfg"), std::ios::binary);
  ASSERT_TRUE(kept.is_open());
  const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, farm_.ServedManifestText());
}

}  // namespace
