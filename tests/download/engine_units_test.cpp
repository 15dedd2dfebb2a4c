// The engine's arithmetic and local checks: range plans, the write clip, the
// hash check over real files, the repair bound, and the manifest-order
// selector's URL rules.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/hash/md5.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"
#include "download/engine/manifest_order_selector.h"
#include "download/engine/output_file.h"
#include "download/transfer/range_plan.h"
#include "download/verify/hash_check.h"
#include "download/verify/repair_budget.h"
#include "download/verify/unwritten_spans.h"
#include "tests/download/temp_dir.h"

namespace {

TEST(EngineRangePlan, ThreadsPerUrlOutsideOneToTenBecomeTwo) {
  const struct { int32_t given, used; } cases[] = {{0, 2}, {1, 1}, {2, 2}, {5, 5}, {10, 10}, {11, 2}, {-3, 2}};
  for (const auto& c : cases) EXPECT_EQ(EffectiveThreadsPerUrl(c.given), c.used) << c.given;
}

TEST(EngineRangePlan, RangesCoverTheFileAndTheLastEndsAtItsEnd) {
  const std::vector<ByteRange> ranges = PlanRanges(60939784, 10);
  ASSERT_EQ(ranges.size(), 10u);
  for (size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_EQ(ranges[i].first, i * 6093978u);
    if (i + 1 < ranges.size()) {
      EXPECT_EQ(ranges[i].last, ranges[i].first + 6093978u - 1);
    }
  }
  EXPECT_EQ(ranges.back().last, 60939783u);

  const std::vector<ByteRange> cdn_alone = PlanRanges(1000, 5);
  ASSERT_EQ(cdn_alone.size(), 5u);
  EXPECT_EQ(cdn_alone[4].first, 800u);
  EXPECT_EQ(cdn_alone[4].last, 999u);
}

// A new attempt fetches only the spans whose chunks did not match. Each span
// is a range of its own however many there are (joining two would fetch the
// kept, verified bytes between them again; the ranges beyond the transfer
// count wait for a connection); a span longer than the longest range is cut
// into even pieces; fewer ranges than transfers are split, the largest
// first, while a half stays at least the smallest piece.
constexpr uint64_t kNoLongest = UINT64_MAX;

struct MissingPlanCase {
  const char* name;
  std::vector<ByteRange> missing;
  size_t count;
  uint64_t smallest;
  uint64_t longest;
  std::vector<ByteRange> planned;
};

TEST(EngineRangePlan, RangesOverMissingSpansNeverCoverAKeptByte) {
  const std::vector<MissingPlanCase> cases = {
      {"more spans than transfers stay apart", {{0, 99}, {200, 299}, {1000, 1999}, {2050, 2099}}, 3, 10, kNoLongest,
       {{0, 99}, {200, 299}, {1000, 1999}, {2050, 2099}}},
      {"as many spans as transfers", {{0, 99}, {200, 299}}, 2, 10, kNoLongest, {{0, 99}, {200, 299}}},
      {"one span split into four", {{1000, 1999}}, 4, 200, kNoLongest,
       {{1000, 1249}, {1250, 1499}, {1500, 1749}, {1750, 1999}}},
      {"the largest span is split first", {{0, 99}, {1000, 1999}}, 3, 10, kNoLongest,
       {{0, 99}, {1000, 1499}, {1500, 1999}}},
      {"halves would be too small", {{0, 299}}, 4, 200, kNoLongest, {{0, 299}}},
      {"nothing missing", {}, 4, 10, kNoLongest, {}},
      {"a long span is cut into even pieces", {{0, 999}}, 2, 10, 300, {{0, 249}, {250, 499}, {500, 749}, {750, 999}}},
      {"pieces beyond the transfer count wait", {{0, 99}, {1000, 1699}}, 2, 10, 300,
       {{0, 99}, {1000, 1232}, {1233, 1465}, {1466, 1699}}},
      {"a span of exactly the longest stays whole", {{0, 299}}, 1, 10, 300, {{0, 299}}},
      {"pieces are still split for idle transfers", {{0, 599}}, 4, 100, 400,
       {{0, 149}, {150, 299}, {300, 449}, {450, 599}}},
  };
  for (const MissingPlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ByteRange> planned = PlanRangesOver(c.missing, c.count, c.smallest, c.longest);
    ASSERT_EQ(planned.size(), c.planned.size());
    for (size_t i = 0; i < planned.size(); ++i) {
      EXPECT_EQ(planned[i].first, c.planned[i].first) << i;
      EXPECT_EQ(planned[i].last, c.planned[i].last) << i;
    }
  }
}

TEST(EngineRangePlan, TinyAndEmptyFilesGetNoEmptyRanges) {
  const std::vector<ByteRange> tiny = PlanRanges(3, 10);
  ASSERT_EQ(tiny.size(), 3u);
  EXPECT_EQ(tiny[2].first, 2u);
  EXPECT_EQ(tiny[2].last, 2u);
  EXPECT_TRUE(PlanRanges(0, 10).empty());
}

TEST(EngineRangePlan, BlocksAreClippedToTheRange) {
  const struct { uint64_t current, last; size_t size, fits; } cases[] = {
      {0, 99, 50, 50},     // inside
      {80, 99, 50, 20},    // reaches past the end
      {100, 99, 50, 0},    // range already full
      {150, 99, 50, 0},    // range shortened behind the position
      {99, 99, 1, 1},      // one-byte range
  };
  for (const auto& c : cases) EXPECT_EQ(BytesThatFit(c.current, c.last, c.size), c.fits) << c.current;
}

// A file of `size` bytes with a known pattern, and its manifest digests.
struct SampleFile {
  std::wstring path;
  std::string bytes;
  std::string file_hash;
  std::vector<std::string> chunk_hashes;
};

SampleFile MakeSample(const TempDir& dir, size_t size) {
  SampleFile sample;
  sample.path = dir.File("package.bin").wstring();
  sample.bytes.resize(size);
  for (size_t i = 0; i < size; ++i) sample.bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  TempDir::Write(sample.path, sample.bytes);
  sample.file_hash = Md5TextOfMemory(sample.bytes.data(), sample.bytes.size());
  for (size_t at = 0; at < size; at += kMd5ChunkSize) {
    sample.chunk_hashes.push_back(Md5TextOfMemory(sample.bytes.data() + at, std::min(kMd5ChunkSize, size - at)));
  }
  return sample;
}

TEST(EngineHashCheck, IntactFileIsVerified) {
  TempDir dir("engine-hash");
  const SampleFile sample = MakeSample(dir, 3 * kMd5ChunkSize + 5);
  EXPECT_EQ(CheckPackageHashes(sample.path, sample.file_hash, sample.chunk_hashes).result, HashCheckResult::Verified);
}

TEST(EngineHashCheck, OneChangedByteNamesExactlyItsChunk) {
  TempDir dir("engine-hash");
  SampleFile sample = MakeSample(dir, 3 * kMd5ChunkSize + 5);
  const struct { size_t offset; uint64_t chunk; } cases[] = {{0, 0}, {kMd5ChunkSize + 10, 1}, {3 * kMd5ChunkSize + 4, 3}};
  for (const auto& c : cases) {
    std::string damaged = sample.bytes;
    damaged[c.offset] = static_cast<char>(damaged[c.offset] ^ 0x5A);
    TempDir::Write(sample.path, damaged);
    const HashCheckReport report = CheckPackageHashes(sample.path, sample.file_hash, sample.chunk_hashes);
    EXPECT_EQ(report.result, HashCheckResult::NotVerified) << c.offset;
    EXPECT_EQ(report.damaged_chunks, std::vector<uint64_t>{c.chunk}) << c.offset;
  }
}

TEST(EngineHashCheck, ChunksDecideWhenTheWholeFileHashDiffers) {
  TempDir dir("engine-hash");
  const SampleFile sample = MakeSample(dir, 2 * kMd5ChunkSize + 1);
  EXPECT_EQ(CheckPackageHashes(sample.path, std::string(32, '0'), sample.chunk_hashes).result,
            HashCheckResult::Verified);
}

TEST(EngineHashCheck, MissingFileAndCountMismatchAreNotVerifiedWithoutRepairs) {
  TempDir dir("engine-hash");
  const SampleFile sample = MakeSample(dir, 2 * kMd5ChunkSize + 1);
  const HashCheckReport missing =
      CheckPackageHashes(dir.File("absent.bin").wstring(), sample.file_hash, sample.chunk_hashes);
  EXPECT_EQ(missing.result, HashCheckResult::NotVerified);
  EXPECT_TRUE(missing.damaged_chunks.empty());

  std::vector<std::string> too_few = sample.chunk_hashes;
  too_few.pop_back();
  const HashCheckReport mismatch = CheckPackageHashes(sample.path, std::string(32, '0'), too_few);
  EXPECT_EQ(mismatch.result, HashCheckResult::NotVerified);
  EXPECT_TRUE(mismatch.chunk_count_mismatch);
  EXPECT_TRUE(mismatch.damaged_chunks.empty());
}

TEST(EngineHashCheck, LowerCaseManifestDigitsNeverMatch) {
  TempDir dir("engine-hash");
  const SampleFile sample = MakeSample(dir, kMd5ChunkSize + 1);
  std::vector<std::string> lower;
  for (const std::string& hash : sample.chunk_hashes) {
    std::string text = hash;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower.push_back(text);
  }
  std::string file_hash = sample.file_hash;
  for (char& c : file_hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const HashCheckReport report = CheckPackageHashes(sample.path, file_hash, lower);
  EXPECT_EQ(report.result, HashCheckResult::NotVerified);
  EXPECT_EQ(report.damaged_chunks.size(), sample.chunk_hashes.size());
}

TEST(EngineHashCheck, AFolderInThePackagesPlaceIsAnError) {
  TempDir dir("engine-hash");
  const SampleFile sample = MakeSample(dir, 10);
  std::filesystem::remove(sample.path);
  std::filesystem::create_directory(sample.path);
  EXPECT_EQ(CheckPackageHashes(sample.path, sample.file_hash, sample.chunk_hashes).result, HashCheckResult::Error);
}

TEST(EngineHashCheck, ChunkBytesEndAtTheFileEnd) {
  EXPECT_EQ(ChunkBytes(7, 59 * kMd5ChunkSize).first, 7340032u);
  EXPECT_EQ(ChunkBytes(7, 59 * kMd5ChunkSize).last, 8388607u);
  EXPECT_EQ(ChunkBytes(58, 60939784).last, 60939783u);
}

// What an interrupted attempt left unwritten: runs of zeros of at least the
// given length, and everything past the end of the file.
TEST(EngineUnwrittenSpans, ZeroRunsAndTheMissingEndAreUnwritten) {
  TempDir dir("engine-holes");
  std::string bytes(1000, 'x');
  bytes.replace(100, 200, std::string(200, '\0'));  // a hole of 200 bytes: 100-299
  bytes.replace(500, 10, std::string(10, '\0'));    // zeros of the file's own: too short
  bytes.replace(990, 10, std::string(10, '\0'));    // short zeros that run into the end
  const std::wstring path = dir.File("part.bin").wstring();
  TempDir::Write(path, bytes);
  struct Case {
    const char* name;
    uint64_t first, last;
    std::vector<std::pair<uint64_t, uint64_t>> expected;
  };
  const std::vector<Case> cases = {
      {"the hole and the span past the end (joined with the zeros before it)", 0, 1499, {{100, 299}, {990, 1499}}},
      {"a span that starts inside the hole", 200, 400, {{200, 299}}},
      {"written bytes only", 300, 499, {}},
      {"wholly past the end", 2000, 2999, {{2000, 2999}}},
      {"ends exactly at the file's end", 0, 999, {{100, 299}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<uint64_t, uint64_t>> got;
    for (const FileSpan& span : UnwrittenSpans(path, c.first, c.last, 64)) got.emplace_back(span.first, span.last);
    EXPECT_EQ(got, c.expected);
  }
  const std::vector<FileSpan> unreadable = UnwrittenSpans(dir.File("none.bin").wstring(), 5, 9, 64);
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].first, 5u);
  EXPECT_EQ(unreadable[0].last, 9u);
}

// A user whose folders are named in letters no single ANSI code page holds
// (Cyrillic and Chinese together): every step the engine takes on its target
// (create, write, reopen, hash, find the unwritten spans) reaches the same
// file there.
TEST(EngineLocalFiles, TargetInAFolderOutsideTheAnsiCodePage) {
  const std::wstring name = L"\u041f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u0442\u0435\u043b\u044c \u7528\u6237";
  // Built as wide text: the C library's own wide conversion of a temporary
  // path is not what the program uses.
  const std::wstring base =
      PathJoin(TempFolder(), L"norvik-engine-wide-" +
                                 std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count()));
  const std::wstring folder = PathJoin(base, name);
  std::filesystem::create_directories(FsPath(folder));
  struct RemoveBase {
    std::wstring path;
    ~RemoveBase() {
      std::error_code ignored;
      std::filesystem::remove_all(FsPath(path), ignored);
    }
  } remove_base{base};
  const std::wstring target = PathJoin(folder, name + L".exe");
  std::string bytes(2 * kMd5ChunkSize + 100, 'x');
  bytes.replace(kMd5ChunkSize, 1000, std::string(1000, '\0'));  // an unwritten span in chunk 1

  OutputFile file;
  ASSERT_TRUE(file.Create(target));
  EXPECT_EQ(file.WriteAt(0, bytes.data(), bytes.size()), bytes.size());
  EXPECT_EQ(file.Close(), 0);
  ASSERT_TRUE(file.OpenExisting(target));
  EXPECT_EQ(file.WriteAt(0, "y", 1), 1u);
  EXPECT_EQ(file.Close(), 0);
  bytes[0] = 'y';
  EXPECT_EQ(TempDir::Read(FsPath(target)), bytes);

  std::vector<std::string> chunk_hashes;
  for (size_t at = 0; at < bytes.size(); at += kMd5ChunkSize) {
    chunk_hashes.push_back(Md5TextOfMemory(bytes.data() + at, std::min(kMd5ChunkSize, bytes.size() - at)));
  }
  const std::string file_hash = Md5TextOfMemory(bytes.data(), bytes.size());
  EXPECT_EQ(CheckPackageHashes(target, file_hash, chunk_hashes).result, HashCheckResult::Verified);
  EXPECT_EQ(MatchingChunks(target, bytes.size(), chunk_hashes), std::vector<bool>(3, true));
  const std::vector<FileSpan> spans =
      UnwrittenSpans(target, kMd5ChunkSize, 2 * kMd5ChunkSize - 1, 512);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].first, kMd5ChunkSize);
  EXPECT_EQ(spans[0].last, kMd5ChunkSize + 999);
}

TEST(EngineRepairBudget, EachChunkGetsItsRepairsThenNoMore) {
  RepairBudget budget(RepairLimits{2, 60000});
  EXPECT_TRUE(budget.Take(4, 1000));
  EXPECT_TRUE(budget.Take(4, 1100));
  EXPECT_FALSE(budget.Take(4, 1200));
  EXPECT_TRUE(budget.Take(5, 1200));  // other chunks keep their own count
}

// While some mirror has not served a chunk yet, repairing it from that mirror
// is always allowed; the count still runs and decides once all were tried.
TEST(EngineRepairBudget, TheBoundCountsOnlyOnceEveryMirrorWasTried) {
  RepairBudget budget(RepairLimits{1, 60000});
  EXPECT_TRUE(budget.Take(3, 1000, false));
  EXPECT_TRUE(budget.Take(3, 1100, false));
  EXPECT_FALSE(budget.Take(3, 1200, true));
  EXPECT_TRUE(budget.Take(4, 1200, true));
  EXPECT_FALSE(budget.Take(4, 1300, true));
}

// A Stop during the hash pass of a large file ends the pass early instead of
// making Stop wait for the whole read.
TEST(EngineHashCheck, AStopEndsTheHashPassEarly) {
  TempDir dir("engine-hash");
  const SampleFile sample = MakeSample(dir, 48 * kMd5ChunkSize);
  std::atomic<bool> stop{true};
  EXPECT_EQ(CheckPackageHashes(sample.path, sample.file_hash, sample.chunk_hashes, &stop).result,
            HashCheckResult::Stopped);
  stop.store(false);
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.store(true);
  });
  const HashCheckResult result = CheckPackageHashes(sample.path, sample.file_hash, sample.chunk_hashes, &stop).result;
  stopper.join();
  // On a machine fast enough to hash 48 MiB in 5 ms the pass may finish.
  EXPECT_TRUE(result == HashCheckResult::Stopped || result == HashCheckResult::Verified);
}

// The hash pass reads the file on two threads; when the system gives it no
// second thread it says so instead of throwing out of the engine's thread.
TEST(EngineHashCheck, ARefusedHelperThreadIsReportedNotThrown) {
  TempDir dir("engine-hash");
  const SampleFile sample = MakeSample(dir, kMd5ChunkSize + 9);
  const HelperThreadStart refuse = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  EXPECT_EQ(CheckPackageHashes(sample.path, sample.file_hash, sample.chunk_hashes, nullptr, refuse).result,
            HashCheckResult::NoThread);
}

TEST(EngineHashCheck, ChunkCountCoversTheLastPartialChunk) {
  const struct { uint64_t size, chunks; } cases[] = {
      {0, 0}, {1, 1}, {kMd5ChunkSize, 1}, {kMd5ChunkSize + 1, 2}, {60939784, 59}};
  for (const auto& c : cases) EXPECT_EQ(ChunkCount(c.size), c.chunks) << c.size;
}

TEST(EngineRepairBudget, RepairsEndWhenTheTimeIsUp) {
  RepairBudget budget(RepairLimits{100, 5000});
  EXPECT_FALSE(budget.TimeIsUp(0));  // nothing repaired yet
  EXPECT_TRUE(budget.Take(1, 1000));
  EXPECT_FALSE(budget.TimeIsUp(6000));
  EXPECT_TRUE(budget.TimeIsUp(6001));
  EXPECT_FALSE(budget.Take(2, 6001));
  budget.Reset(RepairLimits{100, 5000});
  EXPECT_TRUE(budget.Take(2, 9000));
}

TEST(EngineMirrorSelector, HostIsBetweenSchemeAndDownloadPath) {
  const ManifestOrderSelector selector({}, "");
  const struct { const char* url; const char* host; } cases[] = {
      {"http://127.0.0.2/download/a.exe", "127.0.0.2"},
      {"https://dl.example.com/download/a.exe", "dl.example.com"},
      {"http://127.0.0.2/files/a.exe", ""},  // no "/download/"
      {"127.0.0.2/download/a.exe", ""},      // no scheme
      {"/download/http://x", ""},            // the path comes first
  };
  for (const auto& c : cases) EXPECT_EQ(selector.HostOfUrl(c.url), c.host) << c.url;
}

TEST(EngineMirrorSelector, CdnIsKnownByMarkerLabelOrDlHost) {
  const ManifestOrderSelector selector({"//127.0.0.11/"}, "cdn.example");
  EXPECT_TRUE(selector.IsCdnUrl("http://127.0.0.11/download/a.exe"));
  EXPECT_TRUE(selector.IsCdnUrl("https://dl.vendor.com/download/a.exe"));
  EXPECT_TRUE(selector.IsCdnUrl("cdn.example"));
  EXPECT_FALSE(selector.IsCdnUrl("http://127.0.0.2/download/a.exe"));
  const ManifestOrderSelector no_markers({""}, "");
  EXPECT_FALSE(no_markers.IsCdnUrl("http://127.0.0.2/download/a.exe"));
}

TEST(EngineMirrorSelector, BestUrlIsTheFastestOtherLiveItem) {
  const ManifestOrderSelector selector({}, "");
  auto item = [](int32_t id, int32_t status, uint32_t speed, const char* url) {
    DownloadItemInfo info;
    info.id = id;
    info.status = status;
    info.speed = speed;
    info.url = url;
    return info;
  };
  const std::vector<DownloadItemInfo> items = {
      item(0, E_Status_Runing, 500, "a"), item(1, E_Status_Succeed, 900, "b"), item(2, E_Status_Fail, 5000, "c"),
      item(3, E_Status_StopByDispatch, 900, "d"), item(4, E_Status_Replaced, 9000, "e"), item(5, E_Status_Runing, 0, "f")};
  EXPECT_EQ(selector.BestUrl(items, ""), "b");   // failed and replaced items do not count; ties keep the lower id
  EXPECT_EQ(selector.BestUrl(items, "b"), "d");
  EXPECT_EQ(selector.BestUrl({item(0, E_Status_Runing, 0, "a")}, ""), "");  // speed 0 is never chosen
}

}  // namespace
