// A range cut short while it runs (as the dispatcher cuts one for a split or
// a hand-over) against a real nginx mirror whose rate limit sends a second's
// worth at once: the mirror must not send the part past the cut, the bytes
// kept must be right, and the range must end quietly at its new end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/system/auto_mutex.h"
#include "download/transfer/item_table.h"
#include "download/transfer/range_transfer.h"
#include "testing/farm/address_block.h"
#include "testing/farm/nginx_mirror.h"
#include "testing/farm/package_file.h"
#include "testing/farm/scratch_dir.h"
#include "tests/download/mirrors_request_wait.h"

namespace {

// Address block of this file (138-145 belong to the mirror suites' new cases).
constexpr int kCutBlock = 139;

constexpr uint64_t kRate = 256 * 1024;  // nginx sends this much at once, every second

// Writes into memory, under a mutex of its own.
class MemoryOwner final : public ITransferOwner {
 public:
  explicit MemoryOwner(uint64_t size) : file(size, '\0') {}
  NamedMutex& FileMutex() override { return mutex_; }
  size_t WriteAt(uint64_t offset, const char* data, size_t size) override {
    std::memcpy(&file[offset], data, size);
    return size;
  }
  void OnTransferReturned(const DownloadItemPtr&) override {}

  std::string file;

 private:
  NamedMutex mutex_{L"transfer-cut-test"};
};

// Waits (bounded) until the range has received `bytes`.
bool WaitForPosition(const DownloadItem& item, uint64_t bytes) {
  for (int i = 0; i < 2000 && item.current.load() < bytes; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return item.current.load() >= bytes;
}

uint64_t BodyBytesSent(const std::vector<testfarm::RequestRecord>& records) {
  uint64_t sent = 0;
  for (const testfarm::RequestRecord& record : records) {
    if (record.method == "GET") sent += record.body_bytes;
  }
  return sent;
}

// One range over a whole package of `size` bytes on one rate-limited nginx
// mirror, its transfer configured and not yet running.
struct OneRangeOnNginx {
  explicit OneRangeOnNginx(uint64_t size)
      : block(testfarm::AddressBlock::ForSuite(kCutBlock)),
        scratch("transfer-cut-test"),
        package(scratch.File("Setup.exe"), size, 7),
        nginx(testfarm::NginxMirrorOptions{block.Host(2), 80, package.Path(), "Setup.exe", "10", kRate}),
        owner(package.Size()),
        item(items.Add(nginx.Url(), 0, package.Size() - 1, 0)),
        transfer(item, owner) {}

  testfarm::AddressBlock block;
  testfarm::ScratchDir scratch;
  testfarm::PackageFile package;
  testfarm::NginxMirror nginx;
  MemoryOwner owner;
  ItemTable items;
  DownloadItemPtr item;
  RangeTransfer transfer;
};

TEST(TransferCutTest, ACutRangeDoesNotFetchItsCutOffTail) {
  OneRangeOnNginx range(8 * kRate + 99);
  const testfarm::PackageFile& package = range.package;
  MemoryOwner& owner = range.owner;
  const DownloadItemPtr& item = range.item;
  ASSERT_TRUE(range.transfer.Configure(ProxySettings(), package.Size()));
  std::thread worker([&range] { range.transfer.Run(); });

  // Just after the second second's burst has arrived, the range is cut
  // 64 KiB further on, under the lock its writes take (as the dispatcher
  // does); the next burst, due within a second, must not be sent past it.
  const bool reached = WaitForPosition(*item, 2 * kRate);
  uint64_t new_end = 0;
  {
    AutoMutex lock(owner.FileMutex());
    new_end = item->current.load() + 64 * 1024;
    item->end.store(new_end);
  }
  worker.join();
  ASSERT_TRUE(reached);

  // Quietly at its new end: complete, without an error.
  EXPECT_EQ(item->current.load(), new_end + 1);
  EXPECT_EQ(item->status.load(), E_Status_Succeed);
  EXPECT_EQ(item->transfer_result.load(), 0);
  EXPECT_EQ(owner.file.substr(0, new_end + 1), package.Bytes(0, new_end + 1));

  // The mirror sent what the range kept, and at most what was still on its
  // way when the transfer asked again: never the next second's burst.
  WaitForRequestCount([&] { return range.nginx.Requests(); }, "GET", "/download/Setup.exe", 2);
  const uint64_t sent = BodyBytesSent(range.nginx.Requests());
  EXPECT_GE(sent, new_end + 1);
  EXPECT_LE(sent, new_end + 1 + kDroppableBacklog);
}

// The worker records how the range's bytes arrive, which is what the
// dispatcher reads to tell how much a mirror may have sent ahead: nginx's
// rate limit sends a second's worth at once, then nothing until the next
// second, so the blocks make bursts of about that size with quiet between.
TEST(TransferCutTest, ARateLimitedMirrorsBurstsAreRecordedAsRuns) {
  OneRangeOnNginx range(4 * kRate + 99);
  const DownloadItemPtr& item = range.item;
  ASSERT_TRUE(range.transfer.Configure(ProxySettings(), range.package.Size()));
  std::thread worker([&range] { range.transfer.Run(); });
  // Into the third second's burst: two bursts have ended.
  const bool reached = WaitForPosition(*item, 2 * kRate + 1);
  const uint64_t largest = item->largest_run.load();
  const uint32_t period_ms = item->run_period_ms.load();
  worker.join();
  ASSERT_TRUE(reached);
  EXPECT_EQ(item->status.load(), E_Status_Succeed);

  // A burst is a second's worth (two when nginx's clock turns over at the
  // start), never the whole range nor a block; bursts are a quiet gap apart.
  EXPECT_GE(largest, kRate / 2);
  EXPECT_LE(largest, 2 * kRate);
  EXPECT_GT(period_ms, kArrivalGapMs);
}

}  // namespace
