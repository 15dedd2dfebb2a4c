// The engine against mirrors that misbehave: a corrupted chunk, a stalled
// range, a server that ignores Range, a CDN that is all there is and fails,
// a manifest whose digests can never match, mirrors that damage chunks of
// every answer, mirrors that die mid-download, and error answers to ranged
// GETs.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <future>
#include <thread>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "common/hash/md5.h"
#include "common/system/auto_mutex.h"
#include "common/text/text_convert.h"
#include "download/mirrors/mirror_choice.h"
#include "testing/farm/nginx_mirror.h"
#include "download/engine/idownloader.h"
#include "testing/farm/mirror_farm.h"
#include "testing/farm/scratch_dir.h"
#include "testing/farm/tls_certificate.h"
#include "tests/download/engine_farm_run.h"
#include "tests/download/engine_test_support.h"

namespace {

// Files this process writes cannot grow past `bytes` while it lives: the
// kernel refuses the write that would (EFBIG), as a full disk refuses one
// (ENOSPC). The signal such a write raises is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_signal_)(int) = SIG_DFL;
};

using enginetest::Download;
using enginetest::ExpectVerified;
using enginetest::FarmRun;
using enginetest::ItemsOf;
using enginetest::ManifestFor;
using enginetest::ManifestXml;
using enginetest::RepairItems;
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
constexpr int kTwoDamagingBlock = 44;
constexpr int kManyDamagingBlock = 45;
constexpr int kSkipRangeBlock = 46;
constexpr int kErrorAnswerBlocks = 47;  // 47-48, one per case
constexpr int kDyingBlocks = 50;        // 50-54, one per case
constexpr int kUntrustedTlsBlock = 63;
// Only for addresses in the manifest: nothing is served there.
constexpr int kMutexHeldBlock = 65;
constexpr int kTrickleBlock = 66;
constexpr int kCdnDropBlock = 67;
constexpr int kFullLengthRepairBlocks = 68;  // 68-69, one per case
constexpr int kWriteFailBlock = 70;
constexpr int kStopInCheckBlock = 71;
constexpr int kBoundedRepairBlocks = 72;  // 72-73, and 78 for the third case

TEST(EngineFaults, CorruptedChunkIsRepairedOnceFromAnotherMirror) {
  MirrorFarmOptions options;  // 16 MiB + 12,345 bytes: ranges of 1,678,956 bytes
  for (FarmSlot& slot : options.slots) slot.limit_rate = 4 << 20;
  // Slot 1 serves ranges 1 and 6. Range 1 starts inside chunk 1, so slot 1
  // sends bytes of chunk 1 first, however soon the dispatcher cuts its range
  // (the nginx mirrors answer faster than the fault mirror at first).
  options.slots[1].kind = FarmSlot::Kind::Fault;
  options.slots[1].fault.corrupt_chunk = 1;
  options.slots[1].fault.corrupt_times = 1;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kCorruptBlock), options);
  testfarm::ScratchDir scratch("engine-corrupt");
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run);
  ExpectVerified(farm, run);

  // The engine records which items repair a chunk (the dispatcher may split
  // one later like any other range, which only lowers its end).
  const std::vector<DownloadItemInfo> repairs = RepairItems(*run.engine);
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0].origin.repair_chunk, 1);
  EXPECT_EQ(repairs[0].start, 1 * PackageFile::kChunkSize);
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

// A two-chunk package on a farm whose only live mirror is the CDN, which
// drops its answers after 100,000 bytes (the first `drops` ones; all when 0).
MirrorFarmOptions DroppingCdnAlone(uint64_t drops) {
  MirrorFarmOptions options;
  options.package_size = 2 * PackageFile::kChunkSize;
  for (int slot = 0; slot < MirrorFarm::kCdnSlot; ++slot) options.slots[static_cast<size_t>(slot)].kind = FarmSlot::Kind::Down;
  options.slots[MirrorFarm::kCdnSlot].kind = FarmSlot::Kind::Fault;
  options.slots[MirrorFarm::kCdnSlot].fault.drop_after = 100000;
  if (drops != 0) options.slots[MirrorFarm::kCdnSlot].fault.fault_times = drops;
  return options;
}

TEST(EngineFaults, FailingCdnThatIsTheOnlyMirrorEndsTheDownload) {
  const MirrorFarmOptions options = DroppingCdnAlone(0);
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
  // Every qualified mirror and the CDN serve a chunk before its bound counts:
  // the first chunk, fetched from the five chosen mirrors, gets one repair
  // from each of the four other mirrors that passed the check and one from
  // the CDN; that is more than the bound, which then ends the download.
  // Both chunks are repaired in every pass, so the second has as many.
  constexpr size_t kUntriedMirrors = 4 + 1;
  static_assert(kUntriedMirrors > static_cast<size_t>(RepairLimits().repairs_per_chunk), "the bound must not decide");
  const std::vector<DownloadItemInfo> repairs = RepairItems(*run.engine);
  std::set<std::string> first_chunk_mirrors;
  size_t first_chunk_repairs = 0;
  for (const DownloadItemInfo& repair : repairs) {
    if (repair.origin.repair_chunk != 0) continue;
    ++first_chunk_repairs;
    first_chunk_mirrors.insert(repair.url);
  }
  EXPECT_EQ(first_chunk_repairs, kUntriedMirrors);
  EXPECT_EQ(first_chunk_mirrors.size(), kUntriedMirrors) << "a mirror repaired the chunk twice";
  EXPECT_EQ(repairs.size(), kUntriedMirrors * chunks.size());
}

// Ten mirrors, two of which damage a different chunk in every answer that
// carries part of it; both chunks straddle two planned ranges, so no single
// range holds them. Each repair, and every hand-over or piece of it, stays
// away from the mirror that damaged its chunk.
TEST(EngineFaults, DamagedChunksAreRepairedOnlyFromMirrorsThatDidNotDamageThem) {
  MirrorFarmOptions options;
  options.package_size = 20 * PackageFile::kChunkSize + 12345;  // ranges of 2,098,386 bytes
  for (FarmSlot& slot : options.slots) slot.limit_rate = 4 << 20;
  const struct { int slot; uint64_t chunk; } damaging[] = {{1, 2}, {3, 6}};  // chunk 2: ranges 0-1; 6: ranges 2-3
  for (const auto& d : damaging) {
    FarmSlot& slot = options.slots[static_cast<size_t>(d.slot)];
    slot.kind = FarmSlot::Kind::Fault;
    slot.limit_rate = 0;  // the fastest mirrors: the first a careless choice would take
    slot.fault.corrupt_chunk = d.chunk;
  }
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kTwoDamagingBlock), options);
  testfarm::ScratchDir scratch("engine-two-damaging");
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run);
  ExpectVerified(farm, run);

  EXPECT_FALSE(RepairItems(*run.engine).empty());
  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
    for (const auto& d : damaging) {
      if (item.origin.repair_chunk == static_cast<int64_t>(d.chunk)) {
        EXPECT_NE(item.url, farm.Url(d.slot)) << "item " << item.id << " repairs chunk " << d.chunk;
      }
    }
  }
}

// Four of the five mirrors in use damage the same chunk in every answer and
// are faster than the one that does not; one repair per chunk is allowed.
// Every repair goes to a mirror not yet tried for the chunk, and the bound
// does not count while one is left: the download verifies. Which mirror
// first wrote the chunk depends on how the dispatcher cut range 1 on the
// way, so the mirrors to avoid are read from the item table.
TEST(EngineFaults, RepairBoundCountsOnlyOnceEveryMirrorWasTriedForTheChunk) {
  MirrorFarmOptions options;  // chunk 2 lies inside range 1 (slot 1)
  constexpr uint64_t kChunk = 2;
  options.slots[0].limit_rate = 2 << 20;
  for (int s = 1; s <= 4; ++s) {
    FarmSlot& slot = options.slots[static_cast<size_t>(s)];
    slot.kind = FarmSlot::Kind::Fault;
    slot.fault.corrupt_chunk = kChunk;
  }
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kManyDamagingBlock), options);
  testfarm::ScratchDir scratch("engine-many-damaging");
  DownloaderSettings settings;
  settings.repair_limits.repairs_per_chunk = 1;
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run, settings);
  ExpectVerified(farm, run);

  const uint64_t chunk_first = kChunk * PackageFile::kChunkSize;
  const uint64_t chunk_end = chunk_first + PackageFile::kChunkSize;
  std::set<std::string> first_writers;  // mirrors whose ranges (not repairs) wrote into the chunk
  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
    if (item.origin.repair_chunk < 0 && item.start < chunk_end && item.current > chunk_first) {
      first_writers.insert(item.url);
    }
  }
  ASSERT_FALSE(first_writers.empty());
  bool damaged_first = false;
  for (int s = 1; s <= 4; ++s) damaged_first = damaged_first || first_writers.count(farm.Url(s)) > 0;

  std::set<std::string> repair_mirrors;
  for (const DownloadItemInfo& repair : RepairItems(*run.engine)) {
    ASSERT_EQ(repair.origin.repair_chunk, static_cast<int64_t>(kChunk));
    EXPECT_EQ(first_writers.count(repair.url), 0u) << "repair " << repair.id << " went back to " << repair.url;
    EXPECT_TRUE(repair_mirrors.insert(repair.url).second) << "chunk repaired twice from " << repair.url;
  }
  EXPECT_EQ(!repair_mirrors.empty(), damaged_first);
}

// A mirror that ignores Range sends the file from its first byte; while a
// range deep in the file reads past the bytes before its start, data is
// arriving and the range is not stalled, so it is not handed over.
TEST(EngineFaults, RangeReadingPastBytesBeforeItsStartIsNotStalled) {
  MirrorFarmOptions options;
  for (FarmSlot& slot : options.slots) slot.limit_rate = 1 << 20;
  options.slots[3].kind = FarmSlot::Kind::Fault;
  options.slots[3].fault.ignore_range = true;  // its range 8 starts 13.4 MB in: 13 s of skipping
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kSkipRangeBlock), options);
  testfarm::ScratchDir scratch("engine-skip-range");
  DownloaderSettings settings;
  settings.dispatch_timing.period_ms = 500;
  settings.dispatch_timing.stall_ms = 2000;
  settings.dispatch_timing.no_restart_fraction = 1.01;  // stalls are judged to the very end
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run, settings);
  ExpectVerified(farm, run);

  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
    EXPECT_NE(item.origin.role, ItemRole::HandOver) << "item " << item.id << " took over from " << item.start;
    if (item.url == farm.Url(3)) {
      EXPECT_EQ(item.current, item.end + 1) << item.id;
    }
  }
}

// A mirror that answers every ranged GET with an error page: the page never
// reaches the file (no chunk needs a repair) and its ranges are handed over.
TEST(EngineFaults, ErrorAnswersToRangedGetsAreNeverWritten) {
  const int statuses[] = {404, 503};
  for (size_t i = 0; i < std::size(statuses); ++i) {
    SCOPED_TRACE(statuses[i]);
    MirrorFarmOptions options;
    options.package_size = 4 * PackageFile::kChunkSize + 777;
    options.slots[2].kind = FarmSlot::Kind::Fault;
    options.slots[2].fault.get_status = statuses[i];
    MirrorFarm farm(testfarm::AddressBlock::ForSuite(kErrorAnswerBlocks + static_cast<int>(i)), options);
    testfarm::ScratchDir scratch("engine-error-answer");
    FarmRun run;
    Download(farm, ManifestFor(farm), scratch, &run);
    ExpectVerified(farm, run);
    EXPECT_TRUE(RepairItems(*run.engine).empty());
    size_t on_that_mirror = 0;
    for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
      if (item.url != farm.Url(2)) continue;
      ++on_that_mirror;
      EXPECT_EQ(item.current, item.start) << item.id;
    }
    EXPECT_GE(on_that_mirror, 2u);
  }
}

// Mirrors that die mid-download: every download ends, with DispatchFailError
// when no live mirror and no CDN can finish a range, verified when the CDN
// can. Five of ten mirrors never answer; a dying one answers 503 to
// everything after its first two GETs (its two planned ranges).
TEST(EngineFaults, DownloadOnDyingMirrorsEndsInBoundedTime) {
  enum class Cdn { Down, Healthy, Dying };
  const struct Case {
    const char* name;
    int finishing;  // slots 0.. serve their ranges whole, then die
    Cdn cdn;
    int end_code;
    const char* error;
  } cases[] = {
      {"two finish then die, three fail after 500 KB", 2, Cdn::Down, 4, "DispatchFailError"},
      {"the same with a CDN", 2, Cdn::Healthy, 5, "NoError"},
      {"all die before finishing a range", 0, Cdn::Down, 4, "DispatchFailError"},
      {"all die before finishing a range, with a CDN", 0, Cdn::Healthy, 5, "NoError"},
      {"all die, the CDN too", 0, Cdn::Dying, 4, "DispatchFailError"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    MirrorFarmOptions options;
    auto dying = [](FarmSlot* slot, bool drops) {
      slot->kind = FarmSlot::Kind::Fault;
      slot->fault.die_after_gets = 2;
      if (drops) slot->fault.drop_after = 500000;
    };
    for (int s = 0; s < 5; ++s) dying(&options.slots[static_cast<size_t>(s)], s >= c.finishing);
    for (int s = 5; s < MirrorFarm::kCdnSlot; ++s) options.slots[static_cast<size_t>(s)].kind = FarmSlot::Kind::Down;
    FarmSlot& cdn = options.slots[MirrorFarm::kCdnSlot];
    if (c.cdn == Cdn::Down) cdn.kind = FarmSlot::Kind::Down;
    if (c.cdn == Cdn::Dying) dying(&cdn, true);
    MirrorFarm farm(testfarm::AddressBlock::ForSuite(kDyingBlocks + static_cast<int>(i)), options);
    testfarm::ScratchDir scratch("engine-dying");
    FarmRun run;
    Download(farm, ManifestFor(farm), scratch, &run, DownloaderSettings(), std::chrono::seconds(90));
    if (!run.end) continue;
    EXPECT_EQ(run.end->code, c.end_code);
    EXPECT_EQ(run.engine->GetErrorName(), c.error);
    EXPECT_EQ(run.engine->GetState(), c.end_code == 5 ? DownloadState::Finished : DownloadState::Failed);
    EXPECT_FALSE(run.engine->IsRunning());
    if (c.end_code == 4) {
      EXPECT_NE(run.engine->GetLastFailLink(), "");
    } else {
      ExpectVerified(farm, run);
    }
    if (c.cdn != Cdn::Healthy) continue;
    // The CDN finished what the dead mirrors left: the statistics say so.
    EXPECT_TRUE(run.engine->IsUsingCdn());
    EXPECT_GT(run.engine->GetCdnKilobytes(), 0.0);
    const std::vector<SwitchReason> reasons = run.engine->GetSwitchReasons();
    EXPECT_TRUE(std::any_of(reasons.begin(), reasons.end(),
                            [](const SwitchReason& r) { return r.reason == SwitchReasonCode::Failure; }));
  }
}

// Takes the job's mirrors as they stand, in manifest order, without probing:
// so a range goes to a mirror that the size query would have refused.
class UncheckedMirrorSelector final : public IMirrorSelector {
 public:
  MirrorCheckResult CheckMirrors(const DownloadJob& job, const MirrorCheckContext&) override {
    MirrorCheckResult result;
    result.all_urls.assign(job.urls.begin(), job.urls.end());
    for (const UrlCfg& url : job.urls) {
      if (url.valid) result.chosen.push_back(url);
    }
    return result;
  }
  bool IsCdnUrl(const std::string&) const override { return false; }
  std::string HostOfUrl(const std::string&) const override { return std::string(); }
  std::string BestUrl(const std::vector<DownloadItemInfo>& items, const std::string& avoid) const override {
    return BestUrlOf(items, avoid, CdnIdentity());
  }
};

// TLS peers are verified: an HTTPS mirror whose certificate comes from an
// issuer nobody trusts gets no byte into the file, and its ranges are handed
// to the other mirrors; once the engine trusts that issuer, the mirror
// passes the check and serves its ranges.
TEST(EngineFaults, HttpsMirrorIsUsedOnlyWhenItsIssuerIsTrusted) {
  MirrorFarmOptions options;
  options.package_size = 4 * PackageFile::kChunkSize + 99;
  for (int s = 2; s < MirrorFarm::kMirrorCount; ++s) options.slots[static_cast<size_t>(s)].kind = FarmSlot::Kind::Down;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kUntrustedTlsBlock), options);
  testfarm::ScratchDir scratch("engine-untrusted-tls");
  const std::string address = farm.Block().Host(20);
  testfarm::TestCertificates certificates;
  ASSERT_TRUE(testfarm::MakeTestCertificates(scratch.Path(), {address}, &certificates));
  testfarm::NginxMirrorOptions tls;
  tls.address = address;
  tls.port = 443;
  tls.package_path = farm.Package().Path();
  tls.tls_certificate = certificates.certificate_file;
  tls.tls_key = certificates.key_file;
  testfarm::NginxMirror https_mirror(tls);
  const std::vector<std::string> urls = {https_mirror.Url(), farm.Url(0), farm.Url(1)};
  const std::string manifest =
      ManifestXml(farm.Package().Size(), urls, farm.Package().Md5(), farm.Package().ChunkMd5s());
  DownloaderSettings settings;
  settings.mirror_selector = std::make_shared<UncheckedMirrorSelector>();
  FarmRun run;
  Download(farm, manifest, scratch, &run, settings);
  ExpectVerified(farm, run);

  size_t on_https = 0;
  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) {
    if (item.url != https_mirror.Url()) continue;
    ++on_https;
    EXPECT_EQ(item.current, item.start) << item.id;
    EXPECT_EQ(item.status, E_Status_Replaced) << item.id;
  }
  EXPECT_EQ(on_https, 2u);  // its two planned ranges, never chosen again
  EXPECT_TRUE(https_mirror.Requests().empty());  // no request got past the handshake

  testfarm::ScratchDir trusted_scratch("engine-trusted-tls");
  DownloaderSettings trusting;
  trusting.trusted_ca_file = certificates.ca_file;
  FarmRun trusted;
  Download(farm, manifest, trusted_scratch, &trusted, trusting);
  ExpectVerified(farm, trusted);
  const std::vector<UrlCfg> used = trusted.engine->GetUrlCfg();
  ASSERT_FALSE(used.empty());
  EXPECT_EQ(used[0].url, https_mirror.Url());
  uint64_t from_https = 0;
  for (const DownloadItemInfo& item : ItemsOf(*trusted.engine)) {
    if (item.url == https_mirror.Url()) from_https += item.current - item.start;
  }
  EXPECT_GT(from_https, 0u);
}

// Another holder of the file mutex that never lets go (on Windows any
// process of the session can take "Download_File"; here another thread of
// this process): the download does not wait for good. It ends by itself with
// event 4 and the error that names the cause, and the engine's Stop and
// destructor do not wait for the holder either.
TEST(EngineFaults, FileMutexHeldElsewhereEndsTheDownload) {
  std::promise<void> release;
  std::promise<void> holding;
  std::thread holder([&] {
    NamedMutex mutex(kDownloadFileMutexName);
    AutoMutex hold(mutex);
    holding.set_value();
    release.get_future().wait();
  });
  holding.get_future().wait();

  testfarm::ScratchDir scratch("engine-mutex-held");
  const testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kMutexHeldBlock);
  const std::string package = "abc";
  const std::string digest = Md5TextOfMemory(package.data(), package.size());
  const std::string manifest = ManifestXml(package.size(), {"http://" + block.Host(2) + "/download/p.exe"}, digest, {digest});
  DownloaderSettings settings;
  settings.mirror_selector = std::make_shared<UncheckedMirrorSelector>();
  settings.file_mutex_wait = std::chrono::milliseconds(300);
  std::unique_ptr<IDownloader> engine;
  ASSERT_EQ(CreateDownloader(settings, &engine), kS_OK);
  enginetest::EventLog events;
  engine->SetEventCallback(events.Callback());
  const std::wstring target = Utf8ToWide(scratch.File("package.exe"));
  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), target), kS_OK);
  const std::optional<enginetest::RecordedEvent> end = events.WaitForEnd(std::chrono::seconds(30));
  const bool ended = end.has_value();
  std::string error;
  if (ended) {
    error = engine->GetErrorName();
    EXPECT_EQ(engine->GetState(), DownloadState::Failed);
    engine->Stop();
    engine.reset();
  }
  release.set_value();
  holder.join();
  ASSERT_TRUE(ended) << "the download waited for the mutex without end";
  EXPECT_EQ(end->code, 4);
  EXPECT_EQ(events.EndCount(), 1u);
  EXPECT_EQ(error, "FileMutexTimeoutError");
}

// A mirror that is never silent but sends a few hundred bytes a second is
// never judged stalled; the range it holds is judged by when it would finish
// and handed to a faster mirror, so the download does not wait for it.
TEST(EngineFaults, TricklingMirrorDoesNotHoldTheEnd) {
  MirrorFarmOptions options;
  options.slots[3].kind = FarmSlot::Kind::Fault;
  options.slots[3].fault.rate = 300;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kTrickleBlock), options);
  testfarm::ScratchDir scratch("engine-trickle");
  FarmRun run;
  // The healthy farm takes about a second here; waiting for the trickle to
  // deliver its range would take hours.
  Download(farm, ManifestFor(farm), scratch, &run, DownloaderSettings(), std::chrono::seconds(40));
  ExpectVerified(farm, run);
}

// The commonest fault of a real line is a dropped connection. When the CDN
// is all there is, a dropped range goes back to it after a pause instead of
// ending the download (a CDN that drops every connection still ends it:
// FailingCdnThatIsTheOnlyMirrorEndsTheDownload).
TEST(EngineFaults, CdnAloneSurvivesADroppedConnection) {
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kCdnDropBlock), DroppingCdnAlone(2));
  testfarm::ScratchDir scratch("engine-cdn-drop");
  FarmRun run;
  Download(farm, ManifestFor(farm), scratch, &run);
  ExpectVerified(farm, run);
  for (const DownloadItemInfo& item : ItemsOf(*run.engine)) EXPECT_EQ(item.url, farm.CdnUrl());
}

// Try Again over a file already full length with one damaged chunk: no
// range is planned, so no item names a mirror, yet the repair must reach
// the healthy mirrors of the check, with no CDN or with a CDN that refuses.
TEST(EngineFaults, FullLengthFileIsRepairedFromTheCheckedMirrors) {
  constexpr uint64_t kDamagedChunk = 5;
  const struct {
    const char* name;
    FarmSlot::Kind cdn;
  } cases[] = {{"no CDN", FarmSlot::Kind::Down}, {"a CDN that refuses every GET", FarmSlot::Kind::Fault}};
  int block = kFullLengthRepairBlocks;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MirrorFarmOptions options;
    options.package_size = 8 * PackageFile::kChunkSize + 777;
    options.slots[MirrorFarm::kCdnSlot].kind = c.cdn;
    options.slots[MirrorFarm::kCdnSlot].fault.get_status = 503;
    MirrorFarm farm(testfarm::AddressBlock::ForSuite(block++), options);
    testfarm::ScratchDir scratch("engine-full-length-repair");
    const std::string target = scratch.File("package.exe");
    std::filesystem::copy_file(farm.Package().Path(), target);
    {
      std::fstream file(target, std::ios::binary | std::ios::in | std::ios::out);
      const std::string noise(4096, '\x5a');
      file.seekp(static_cast<std::streamoff>(kDamagedChunk * PackageFile::kChunkSize + 100));
      file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    DownloaderSettings settings;
    settings.cdn_markers.push_back(farm.CdnMarker());
    std::unique_ptr<IDownloader> engine;
    ASSERT_EQ(CreateDownloader(settings, &engine), kS_OK);
    enginetest::EventLog events;
    engine->SetEventCallback(events.Callback());
    const std::string manifest = ManifestFor(farm);
    ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
    const auto end = events.WaitForEnd(std::chrono::seconds(60));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, 5) << engine->GetErrorName();
    std::string digest;
    Md5TextOfFile(std::filesystem::path(target).wstring(), &digest);
    EXPECT_EQ(digest, farm.Package().Md5());
    const std::vector<DownloadItemInfo> repairs = RepairItems(*engine);
    ASSERT_FALSE(repairs.empty());
    EXPECT_NE(repairs.back().url, farm.CdnUrl());
  }
}

// A disk that fills up: the first write that fails ends the download as
// failed, with an error that says so, instead of the range being handed
// over and its chunks repaired until the repair bound gives up.
TEST(EngineFaults, FailedWriteEndsTheDownloadAtOnce) {
  MirrorFarmOptions options;
  options.package_size = 8 * PackageFile::kChunkSize + 99;
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kWriteFailBlock), options);
  testfarm::ScratchDir scratch("engine-write-fail");
  FarmRun run;
  {
    FileSizeLimit full_disk(2 * PackageFile::kChunkSize);
    Download(farm, ManifestFor(farm), scratch, &run, DownloaderSettings(), std::chrono::seconds(60));
  }
  ASSERT_TRUE(run.end.has_value());
  EXPECT_EQ(run.end->code, 4);
  EXPECT_EQ(run.engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(run.engine->GetErrorName(), "FileWriteError");
  EXPECT_TRUE(RepairItems(*run.engine).empty()) << "a write failure is not a damaged chunk";
  EXPECT_LE(run.end->value, static_cast<int32_t>(2 * PackageFile::kChunkSize))
      << "bytes that were never written counted as downloaded";
}

// A Stop while the mirrors are being checked is a Stop like any other: no
// end event, and no failed state or check error left behind for the window
// to report.
TEST(EngineFaults, StopDuringTheMirrorCheckEndsAsStopped) {
  MirrorFarmOptions options;
  for (FarmSlot& slot : options.slots) {
    slot.kind = FarmSlot::Kind::Fault;
    slot.fault.stall = testfarm::StallMode::Silent;
    slot.fault.stall_on = {testmirror::RequestKind::PackageHead, testmirror::RequestKind::StatusPage};
  }
  MirrorFarm farm(testfarm::AddressBlock::ForSuite(kStopInCheckBlock), options);
  testfarm::ScratchDir scratch("engine-stop-in-check");
  std::unique_ptr<IDownloader> engine;
  ASSERT_EQ(CreateDownloader(DownloaderSettings(), &engine), kS_OK);
  enginetest::EventLog events;
  engine->SetEventCallback(events.Callback());
  const std::string manifest = ManifestFor(farm);
  ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(scratch.File("p.exe"))),
            kS_OK);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the check waits on the silent mirrors
  engine->Stop();
  // The check notices the Stop within its polls; a failed state would show
  // by then.
  EXPECT_FALSE(events.WaitForEnd(std::chrono::seconds(5)).has_value()) << "a Stop sent an end event";
  EXPECT_NE(engine->GetState(), DownloadState::Failed);
  EXPECT_EQ(engine->GetErrorName(), "NoError");
}

// Repairs waiting for a connection: while the download runs, the largest
// number of repair items at once whose transfer has not returned (created
// and not yet started counts: it holds a thread and a connection soon).
class RepairPeak {
 public:
  explicit RepairPeak(const IDownloader& engine) : engine_(engine), poller_([this] { Poll(); }) {}
  ~RepairPeak() { Finish(); }
  RepairPeak(const RepairPeak&) = delete;
  RepairPeak& operator=(const RepairPeak&) = delete;

  void Finish() {
    done_.store(true);
    if (poller_.joinable()) poller_.join();
  }
  size_t Peak() const { return peak_.load(); }
  int32_t Target() const { return target_.load(); }

 private:
  void Poll() {
    // Bounded: the download's own limit ends it well before.
    for (int i = 0; i < 60000 && !done_.load(); ++i) {
      DownloadProgress progress;
      engine_.GetProgress(&progress);
      size_t running = 0;
      for (const auto& entry : progress.items) {
        if (entry.second.origin.repair_chunk >= 0 && entry.second.transfer_running) ++running;
      }
      if (running > peak_.load()) peak_.store(running);
      if (progress.item_count > target_.load()) target_.store(progress.item_count);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  const IDownloader& engine_;
  std::atomic<bool> done_{false};
  std::atomic<size_t> peak_{0};
  std::atomic<int32_t> target_{0};
  std::thread poller_;
};

// A mirror farm that damages everything (here: a manifest whose digests
// never match, so every chunk is damaged in every pass) must not get one
// connection per damaged chunk at once: no more repairs run together than
// ranges do, the rest wait their turn. The same holds when the repairs
// succeed (a Try Again over a file with many damaged chunks), and the
// waiting ones are still done.
TEST(EngineFaults, RepairsRunNoMoreAtOnceThanRanges) {
  constexpr size_t kChunks = 24;
  const struct Case {
    const char* name;
    bool lower_case_digests;  // every chunk damaged, never repairable
    size_t damaged_in_file;   // chunks overwritten in a full-length target
    bool cdn;
    int block;
    int end_code;
    const char* error;
  } cases[] = {
      {"digests that never match", true, 0, true, kBoundedRepairBlocks, 4, "RepairFailError"},
      {"a full-length file with many damaged chunks", false, 16, true, kBoundedRepairBlocks + 1, 5, "NoError"},
      {"the same without a CDN", false, 16, false, 78, 5, "NoError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MirrorFarmOptions options;
    options.package_size = kChunks * PackageFile::kChunkSize + 4321;
    for (FarmSlot& slot : options.slots) slot.limit_rate = 2 << 20;  // a repair takes about half a second
    if (!c.cdn) options.slots[MirrorFarm::kCdnSlot].kind = FarmSlot::Kind::Down;
    MirrorFarm farm(testfarm::AddressBlock::ForSuite(c.block), options);
    testfarm::ScratchDir scratch("engine-bounded-repairs");
    const std::string target = scratch.File("package.exe");
    std::string manifest = ManifestFor(farm);
    if (c.lower_case_digests) {
      std::vector<std::string> chunks;
      for (const std::string& hash : farm.Package().ChunkMd5s()) chunks.push_back(enginetest::Lower(hash));
      manifest = ManifestXml(farm.Package().Size(), farm.Urls(), enginetest::Lower(farm.Package().Md5()), chunks);
    }
    if (c.damaged_in_file > 0) {
      std::filesystem::copy_file(farm.Package().Path(), target);
      std::fstream file(target, std::ios::binary | std::ios::in | std::ios::out);
      const std::string noise(4096, '\x5a');
      for (size_t k = 0; k < c.damaged_in_file; ++k) {
        file.seekp(static_cast<std::streamoff>(k * PackageFile::kChunkSize + 1000));
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
      }
    }
    DownloaderSettings settings;
    settings.cdn_markers.push_back(farm.CdnMarker());
    enginetest::EventLog events;  // outlives the engine, whose threads call it
    std::unique_ptr<IDownloader> engine;
    ASSERT_EQ(CreateDownloader(settings, &engine), kS_OK);
    engine->SetEventCallback(events.Callback());
    RepairPeak peak(*engine);
    ASSERT_EQ(engine->DownloadFromConfigData(manifest.data(), manifest.size(), Utf8ToWide(target)), kS_OK);
    const auto end = events.WaitForEnd(std::chrono::seconds(120));
    peak.Finish();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, c.end_code) << engine->GetErrorName();
    EXPECT_EQ(engine->GetErrorName(), c.error);
    EXPECT_EQ(events.EndCount(), 1u);
    ASSERT_GT(peak.Target(), 0);
    EXPECT_GT(peak.Peak(), 0u) << "no repair was seen running";
    EXPECT_LE(peak.Peak(), static_cast<size_t>(peak.Target())) << "repairs beyond the range limit ran at once";
    if (c.damaged_in_file > 0) {
      std::string digest;
      Md5TextOfFile(std::filesystem::path(target).wstring(), &digest);
      EXPECT_EQ(digest, farm.Package().Md5());
      EXPECT_GE(RepairItems(*engine).size(), c.damaged_in_file);
    }
  }
}

}  // namespace
