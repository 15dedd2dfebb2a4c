// The ten-mirror farm: starts on its block, serves the generated package from
// every slot, honours per-slot kinds, and leaves no process behind.
#include "testing/farm/mirror_farm.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "tests/testing/http_fetch.h"

namespace testfarm_test {
namespace {

using testfarm::AddressBlock;
using testfarm::FarmSlot;
using testfarm::MirrorFarm;
using testfarm::MirrorFarmOptions;

// Signal 0 only probes. Requiring ESRCH rules out a process that exists but may not be signalled,
// and a child that exited without being reaped would still be found.
void ExpectAllGone(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids) {
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1) << "process " << pid << " still exists";
    EXPECT_EQ(errno, ESRCH);
  }
}

TEST(MirrorFarmTest, StartsTenMirrorsServingThePackageAndStopsThemAll) {
  AddressBlock block = AddressBlock::ForSuite(19);
  // Outlives the inner scope on purpose: the farm's destructor at the end of that scope has to
  // stop the mirrors, and the ids are checked after it.
  std::vector<pid_t> pids;
  {
    MirrorFarmOptions options;
    options.slots[1].limit_rate = 4 * 1024 * 1024;
    MirrorFarm farm(block, options);
    pids = farm.Pids();
    ASSERT_EQ(pids.size(), 10u);
    for (pid_t pid : pids) EXPECT_EQ(kill(pid, 0), 0);

    std::vector<std::string> urls = farm.Urls();
    ASSERT_EQ(urls.size(), 10u);
    // Slot n sits on host n + 2 of the block, so slot 0 is .2 and slot 9, the CDN, is .11.
    EXPECT_EQ(urls.front(), "http://127.0.19.2/download/NorvikScreenRecorder_Setup.exe");
    EXPECT_EQ(urls.back(), farm.CdnUrl());
    EXPECT_EQ(farm.CdnMarker(), "//127.0.19.11/");
    for (int slot = 0; slot < MirrorFarm::kMirrorCount; ++slot) {
      SCOPED_TRACE(urls[slot]);
      FetchResult head = Fetch({urls[slot], "", true});
      EXPECT_EQ(head.content_length, static_cast<curl_off_t>(farm.Package().Size()));
      EXPECT_EQ(Fetch({StatusPageUrl(farm.Host(slot))}).body, "10");
    }
    // One full download checks content and digests end to end; the
    // rate-limited mirror serves a chunk exactly.
    FetchResult whole = Fetch({farm.Url(0)});
    ASSERT_EQ(whole.code, CURLE_OK);
    EXPECT_EQ(testfarm::Md5Hex(whole.body), farm.Package().Md5());
    // Chunk 1 exactly, with inclusive ends: 1048576 is one chunk and 2097151 the last byte before
    // the third.
    FetchResult chunk = Fetch({farm.Url(1), "1048576-2097151"});
    EXPECT_EQ(testfarm::Md5Hex(chunk.body), farm.Package().ChunkMd5s()[1]);
    // The HEAD and the status page request to this slot do not count, which leaves the single
    // ranged GET.
    EXPECT_EQ(testfarm::CountRequests(farm.Requests(1), "GET", "/download/NorvikScreenRecorder_Setup.exe"), 1u);
  }
  ExpectAllGone(pids);
}

TEST(MirrorFarmTest, SlotsCanBeFaultyDownOrFull) {
  AddressBlock block = AddressBlock::ForSuite(20);
  MirrorFarmOptions options;
  // Three chunks keep the package small and give the corrupted chunk 1 a clean neighbour on both
  // sides.
  options.package_size = 3 * testfarm::PackageFile::kChunkSize;
  options.slots[3].kind = FarmSlot::Kind::Fault;
  options.slots[3].fault.corrupt_chunk = 1;
  options.slots[4].kind = FarmSlot::Kind::Down;
  options.slots[9].flag_body = "0";
  MirrorFarm farm(block, options);

  // A slot that is down has no process, so ten slots give nine ids.
  EXPECT_EQ(farm.Pids().size(), 9u);
  ASSERT_NE(farm.Fault(3), nullptr);
  // A slot is backed by one kind of mirror only; asking for the other kind gives null.
  EXPECT_EQ(farm.Nginx(3), nullptr);
  FetchResult corrupted = Fetch({farm.Url(3)});
  EXPECT_NE(testfarm::Md5Hex(corrupted.body.substr(testfarm::PackageFile::kChunkSize,
                                                   testfarm::PackageFile::kChunkSize)),
            farm.Package().ChunkMd5s()[1]);
  EXPECT_EQ(Fetch({farm.Url(4)}).code, CURLE_COULDNT_CONNECT);
  EXPECT_TRUE(farm.Requests(4).empty());
  EXPECT_EQ(Fetch({StatusPageUrl(farm.Host(9))}).body, "0");

  // Taken before Stop(), while the processes are still there to be listed.
  std::vector<pid_t> pids = farm.Pids();
  farm.Stop();
  ExpectAllGone(pids);
  // The empty path acts as a wildcard here, since the one GET this slot received was for the
  // package. The log stays readable after the farm has stopped.
  EXPECT_EQ(testfarm::CountRequests(farm.Requests(3), "GET", ""), 1u);
}

}  // namespace
}  // namespace testfarm_test
