// The fault-injecting mirror, driven over real sockets by libcurl: it must
// serve like a mirror where no fault is asked for, and fail exactly as asked
// where one is, or the engine tests built on it prove nothing.
#include "testing/farm/fault_mirror.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <thread>

#include "testing/farm/address_block.h"
#include "testing/farm/child_process.h"
#include "testing/farm/package_file.h"
#include "testing/farm/scratch_dir.h"
#include "tests/testing/http_fetch.h"
#include "tests/testing/range_checks.h"

namespace testfarm_test {
namespace {

using testfarm::AddressBlock;
using testfarm::FaultMirror;
using testfarm::FaultMirrorOptions;
using testfarm::PackageFile;

// Tied to the package's chunk size, so chunk n of its digests covers bytes n * kMiB up to (n + 1)
// * kMiB - 1. The offsets in the corruption test rely on that.
constexpr uint64_t kMiB = PackageFile::kChunkSize;

// The steady clock keeps a wall clock change from distorting the timing checks. The cast
// truncates, so 299.9 ms reads as 299 and fails a lower bound of 300.
long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// One package per test and mirrors on the test's own address block.
class FaultMirrorTest : public ::testing::Test {
 protected:
  // Must come first in every test that uses the fixture: Options() dereferences block_, which is
  // null until then. Each test passes its own number, so mirrors of two tests never compete for
  // one address.
  void UseBlock(int number) { block_ = std::make_unique<AddressBlock>(AddressBlock::ForSuite(number)); }

  // A healthy mirror on the given host of the block; tests switch on single faults afterwards. The
  // lifetime is a backstop: a server left behind by a crashed test ends by itself after two
  // minutes.
  FaultMirrorOptions Options(int host) const {
    FaultMirrorOptions options;
    options.address = block_->Host(host);
    options.file_path = package_.Path();
    options.lifetime_seconds = 120;
    return options;
  }

  // Declared before package_, whose initializer asks it for a path. Members are destroyed in
  // reverse order, so the directory also outlives the package in it.
  testfarm::ScratchDir scratch_{"fault-mirror-test"};
  // Four full chunks and a fifth of only 1234 bytes, so whole-file reads also cover an end that is
  // not on a chunk boundary.
  PackageFile package_{scratch_.File("package.bin"), 4 * kMiB + 1234, 7};
  std::unique_ptr<AddressBlock> block_;
};

TEST_F(FaultMirrorTest, ServesExactByteRangesAndTheWholeFile) {
  UseBlock(1);
  FaultMirror mirror(Options(2));
  ExpectServesRanges(mirror.Url(), package_);

  FetchResult whole = Fetch({mirror.Url()});
  ASSERT_EQ(whole.code, CURLE_OK);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(testfarm::Md5Hex(whole.body), package_.Md5());
}

TEST_F(FaultMirrorTest, AnswersUnsatisfiableRangesAndUnknownPathsWithErrors) {
  UseBlock(2);
  FaultMirror mirror(Options(2));
  for (const std::string& range : UnsatisfiableRanges(package_.Size())) {
    SCOPED_TRACE(range);
    // Fetch does not ask libcurl to fail on HTTP errors, so a refused range still ends as CURLE_OK
    // and shows only in the status.
    FetchResult result = Fetch({mirror.Url(), range});
    EXPECT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, 416);
    EXPECT_TRUE(result.body.empty());
  }
  FetchResult missing = Fetch({"http://" + mirror.Host() + "/download/other.exe"});
  EXPECT_EQ(missing.status, 404);
}

TEST_F(FaultMirrorTest, HeadReportsTheConfiguredSize) {
  UseBlock(3);
  FaultMirrorOptions wrong = Options(3);
  // One byte too many is the smallest lie a client could miss: 4195539 instead of 4195538.
  wrong.head_size = package_.Size() + 1;
  FaultMirrorOptions unknown = Options(4);
  unknown.head_no_length = true;
  // All three mirrors run at the same time, which is why they take the separate hosts 2, 3 and 4.
  FaultMirror honest_mirror(Options(2));
  FaultMirror wrong_mirror(wrong);
  FaultMirror unknown_mirror(unknown);

  struct Case {
    // Held by reference: the mirrors stay owned by the locals above, which must outlive this
    // table.
    const FaultMirror& mirror;
    // What libcurl reports for the HEAD; -1 means that the answer had no Content-Length.
    curl_off_t head_length;
  } cases[] = {{honest_mirror, static_cast<curl_off_t>(package_.Size())},
               {wrong_mirror, static_cast<curl_off_t>(package_.Size() + 1)},
               {unknown_mirror, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mirror.Url());
    FetchResult head = Fetch({c.mirror.Url(), "", true});
    ASSERT_EQ(head.code, CURLE_OK);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.content_length, c.head_length);
    // Only the size query lies; the download itself is the real file.
    FetchResult get = Fetch({c.mirror.Url(), "0-99"});
    EXPECT_EQ(get.status, 206);
    EXPECT_TRUE(get.body == package_.Bytes(0, 100));
  }
}

TEST_F(FaultMirrorTest, StatusPageAnswersTheConfiguredBody) {
  UseBlock(4);
  // The body with a trailing newline checks that the text is sent byte for byte, without trimming.
  const std::string bodies[] = {"0", "1", "10", "1\n", "maintenance until noon"};
  int host = 2;
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    // Hosts 2 to 6, one per body, so no mirror has to bind an address that the previous one has
    // only just given up.
    FaultMirrorOptions options = Options(host++);
    options.flag_body = body;
    FaultMirror mirror(options);
    FetchResult result = Fetch({StatusPageUrl(mirror.Host())});
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, body);
  }
}

TEST_F(FaultMirrorTest, IgnoreRangeSendsTheWholeFileWith200) {
  UseBlock(5);
  FaultMirrorOptions options = Options(2);
  options.ignore_range = true;
  FaultMirror mirror(options);
  // libcurl accepts a 200 answer to a range request without an error. A client that looks only at
  // the code would take the whole file for the 100 bytes it asked for.
  FetchResult result = Fetch({mirror.Url(), "100-199"});
  ASSERT_EQ(result.code, CURLE_OK);
  EXPECT_EQ(result.status, 200);
  EXPECT_TRUE(result.content_range.empty());
  EXPECT_EQ(testfarm::Md5Hex(result.body), package_.Md5());
}

TEST_F(FaultMirrorTest, DropAfterNSendsExactlyNBytesThenCloses) {
  UseBlock(6);
  FaultMirrorOptions options = Options(2);
  options.drop_after = 1000;
  options.fault_times = 1;
  FaultMirror mirror(options);

  // The range promises 95000 bytes and the connection closes after 1000, which libcurl reports as
  // a partial file. The status is still 206, because the head arrived before the cut.
  FetchResult dropped = Fetch({mirror.Url(), "5000-99999"});
  EXPECT_EQ(dropped.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(dropped.status, 206);
  ASSERT_EQ(dropped.body.size(), 1000u);
  EXPECT_TRUE(dropped.body == package_.Bytes(5000, 1000));

  // The budget of one fault is spent: the same mirror now serves in full.
  FetchResult healthy = Fetch({mirror.Url(), "5000-99999"});
  EXPECT_EQ(healthy.code, CURLE_OK);
  EXPECT_TRUE(healthy.body == package_.Bytes(5000, 95000));
}

TEST_F(FaultMirrorTest, CorruptChunkFlipsBytesOnlyInsideThatChunk) {
  UseBlock(7);
  FaultMirrorOptions options = Options(2);
  // Chunks count from zero, so this one covers bytes 2097152 to 3145727.
  options.corrupt_chunk = 2;
  options.corrupt_times = 1;
  FaultMirror mirror(options);

  // A range that does not reach chunk 2 is clean and spends no budget.
  FetchResult before = Fetch({mirror.Url(), "0-999"});
  EXPECT_TRUE(before.body == package_.Bytes(0, 1000));

  // The whole file crosses chunk 2, so this request uses up the single corruption.
  FetchResult damaged = Fetch({mirror.Url()});
  ASSERT_EQ(damaged.code, CURLE_OK);
  // Has to be an assertion: the loop below indexes the received body by the expected length.
  ASSERT_EQ(damaged.body.size(), package_.Size());
  const std::string expected = package_.Bytes(0, package_.Size());
  uint64_t differing_outside = 0, differing_inside = 0;
  for (uint64_t at = 0; at < expected.size(); ++at) {
    if (damaged.body[at] == expected[at]) continue;
    (at >= 2 * kMiB && at < 3 * kMiB) ? ++differing_inside : ++differing_outside;
  }
  EXPECT_EQ(differing_outside, 0u);
  // Every byte of the chunk must differ, not just some. A client that samples any part of it then
  // sees the damage.
  EXPECT_EQ(differing_inside, kMiB);
  EXPECT_NE(testfarm::Md5Hex(damaged.body.substr(2 * kMiB, kMiB)), package_.ChunkMd5s()[2]);

  // Corrupted once only: a repair from the same mirror gets good bytes.
  FetchResult repair = Fetch({mirror.Url(), std::to_string(2 * kMiB) + "-" + std::to_string(3 * kMiB - 1)});
  EXPECT_EQ(testfarm::Md5Hex(repair.body), package_.ChunkMd5s()[2]);
}

TEST_F(FaultMirrorTest, StalledMirrorMakesALowSpeedClientTimeOut) {
  UseBlock(8);
  FaultMirrorOptions after_bytes = Options(2);
  // The head and 1000 body bytes go out, then the connection stays open without data. The 206 and
  // the exact prefix checked below tell this from a mirror that never answered.
  after_bytes.stall_after = 1000;
  after_bytes.stall = testfarm::StallMode::Headers;
  FaultMirrorOptions silent = Options(3);
  silent.stall = testfarm::StallMode::Silent;
  FaultMirror stalls_after_bytes(after_bytes);
  FaultMirror stalls_silently(silent);

  FetchRequest request{stalls_after_bytes.Url(), "0-99999"};
  // Less than 1 byte/s for two seconds aborts the transfer. The overall limit of 20 seconds gives
  // the same error code, so this one mainly decides how soon the stall is noticed.
  request.low_speed_seconds = 2;
  FetchResult partial = Fetch(request);
  EXPECT_EQ(partial.code, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(partial.status, 206);
  EXPECT_TRUE(partial.body == package_.Bytes(0, 1000));

  // Only the URL changes; the range and the low speed limit carry over to the silent mirror.
  request.url = stalls_silently.Url();
  FetchResult nothing = Fetch(request);
  EXPECT_EQ(nothing.code, CURLE_OPERATION_TIMEDOUT);
  EXPECT_TRUE(nothing.body.empty());

  // Probes stay healthy: only the package GET stalls by default.
  EXPECT_EQ(Fetch({StatusPageUrl(stalls_silently.Host())}).body, "10");
  EXPECT_EQ(Fetch({stalls_silently.Url(), "", true}).content_length, static_cast<curl_off_t>(package_.Size()));
}

TEST_F(FaultMirrorTest, StallOnProbesHoldsTheSizeQueryAndStatusPage) {
  UseBlock(9);
  FaultMirrorOptions options = Options(2);
  options.stall = testfarm::StallMode::Headers;
  // This set replaces the default of stalling package GETs, so the last fetch of this test must go
  // through.
  options.stall_on = {testfarm::RequestKind::PackageHead, testfarm::RequestKind::StatusPage};
  FaultMirror mirror(options);

  FetchRequest head{mirror.Url(), "", true};
  // Without a low speed limit, only the overall timeout ends a stalled request, and its default
  // would cost 20 seconds for each probe.
  head.timeout_ms = 1500;
  EXPECT_EQ(Fetch(head).code, CURLE_OPERATION_TIMEDOUT);
  FetchRequest flag{StatusPageUrl(mirror.Host())};
  flag.timeout_ms = 1500;
  EXPECT_EQ(Fetch(flag).code, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(Fetch({mirror.Url(), "0-9"}).body, package_.Bytes(0, 10));
}

TEST_F(FaultMirrorTest, RefusingMirrorFailsTheConnectAtOnce) {
  UseBlock(10);
  FaultMirrorOptions options = Options(2);
  options.refuse = true;
  FaultMirror mirror(options);
  FetchRequest request{mirror.Url()};
  // A connect that got no reply would end as CURLE_OPERATION_TIMEDOUT after this limit, so the
  // error code alone separates refusal from silence.
  request.connect_timeout_ms = 3000;
  // Refused, not timed out: the client learns at once that nobody serves.
  EXPECT_EQ(Fetch(request).code, CURLE_COULDNT_CONNECT);
  EXPECT_EQ(Fetch({StatusPageUrl(mirror.Host())}).code, CURLE_COULDNT_CONNECT);
}

TEST_F(FaultMirrorTest, RateLimitedMirrorStillServesExactBytes) {
  UseBlock(11);
  FaultMirrorOptions options = Options(2);
  // In bytes per second: the 300000 bytes below take roughly 0.3 s, long enough to be paced yet
  // far below the client's timeout.
  options.rate = 1000000;
  FaultMirror mirror(options);
  FetchResult result = Fetch({mirror.Url(), "1000-300999"});
  ASSERT_EQ(result.code, CURLE_OK);
  EXPECT_TRUE(result.body == package_.Bytes(1000, 300000));
}

// A trickling mirror: the bytes are right, they come in pieces of the send
// size (several at once only when the client read late), and no faster than
// the rate. 192 bytes are three sends of 64, the third due 2 x 64/300 s after
// the first.
TEST_F(FaultMirrorTest, TricklingMirrorSendsSmallPiecesAtItsRate) {
  UseBlock(27);
  FaultMirrorOptions options = Options(2);
  options.rate = 300;
  options.send_size = 64;
  FaultMirror mirror(options);
  // Started before the connect, so setup time can only lengthen the measured span and never breaks
  // the lower bound.
  const auto start = std::chrono::steady_clock::now();
  FetchResult result = Fetch({mirror.Url(), "1000-1191"});
  ASSERT_EQ(result.code, CURLE_OK);
  EXPECT_TRUE(result.body == package_.Bytes(1000, 192));
  // Integer arithmetic: 128000 / 300 gives 426 ms.
  EXPECT_GE(MillisecondsSince(start), 2 * 64 * 1000 / 300);
  ASSERT_FALSE(result.pieces.empty());
  // Deliveries of 64, 64, 64 or of 128, 64 both pass, while one of 100 would show that a send was
  // split or had the wrong size. The last piece is exempt, as the place where a remainder would
  // land.
  for (size_t i = 0; i + 1 < result.pieces.size(); ++i) EXPECT_EQ(result.pieces[i] % 64, 0u) << "piece " << i;
}

// A distant mirror: every kind of request is answered, right, and not before
// the delay has passed since it was sent.
TEST_F(FaultMirrorTest, DelayedMirrorAnswersNoSoonerThanTheDelay) {
  UseBlock(28);
  FaultMirrorOptions options = Options(2);
  options.delay_ms = 300;
  FaultMirror mirror(options);
  struct Case {
    FetchRequest request;
    std::string body;
  } cases[] = {{{mirror.Url(), "10-19"}, package_.Bytes(10, 10)},
               {{mirror.Url(), "", true}, ""},
               {{StatusPageUrl(mirror.Host())}, "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.url + (c.request.head ? " HEAD" : ""));
    // Restarted for each case, since the delay applies to each request and not once per mirror.
    const auto start = std::chrono::steady_clock::now();
    FetchResult result = Fetch(c.request);
    EXPECT_GE(MillisecondsSince(start), 300);
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, c.request.range.empty() ? 200 : 206);
    EXPECT_TRUE(result.body == c.body);
  }
}

TEST_F(FaultMirrorTest, RequestLogHasOneLinePerRequest) {
  UseBlock(12);
  FaultMirrorOptions options = Options(2);
  // Makes the bytes sent differ from the bytes promised, so the log check below can tell which of
  // the two is recorded.
  options.drop_after = 10;
  FaultMirror mirror(options);
  Fetch({mirror.Url(), "", true});
  Fetch({StatusPageUrl(mirror.Host())});
  Fetch({mirror.Url(), "0-99"});
  // Stopped before the log is read, so no response is still waiting to be written to it.
  mirror.Stop();

  // Lines follow the order in which responses ended, which need not be the
  // order the client finished them in.
  std::vector<testfarm::RequestRecord> records = mirror.Requests();
  ASSERT_EQ(records.size(), 3u);
  // Returns a copy. A missing line records a failure and yields an empty record, so the remaining
  // checks still run instead of reading an invalid one.
  auto find = [&records](const std::string& method, const std::string& path) {
    for (const testfarm::RequestRecord& record : records) {
      if (record.method == method && record.path == path) return record;
    }
    ADD_FAILURE() << "no " << method << " " << path;
    return testfarm::RequestRecord();
  };
  testfarm::RequestRecord head = find("HEAD", "/download/package.bin");
  // A request without a Range header is logged with a dash in its place.
  EXPECT_EQ(head.range, "-");
  EXPECT_EQ(head.status, 200);
  // Two bytes because the default status page body is "10".
  EXPECT_EQ(find("GET", "/flag.php").body_bytes, 2u);
  testfarm::RequestRecord get = find("GET", "/download/package.bin");
  EXPECT_EQ(get.range, "bytes=0-99");
  EXPECT_EQ(get.status, 206);
  // The ten bytes that were really sent, although the 206 announced 100.
  EXPECT_EQ(get.body_bytes, 10u);
  EXPECT_EQ(testfarm::CountRequests(records, "GET", "/download/package.bin"), 1u);
}

TEST_F(FaultMirrorTest, LifetimeEndsTheServerByItself) {
  UseBlock(13);
  FaultMirrorOptions options = Options(2);
  options.lifetime_seconds = 1;
  FaultMirror mirror(options);
  ASSERT_TRUE(mirror.WaitForExit(std::chrono::seconds(10)));
  // Signal 0 delivers nothing and only asks whether the process exists. An exited child that
  // nobody has waited for would still be found, so this also shows that it was reaped.
  EXPECT_EQ(kill(mirror.Pid(), 0), -1);
  EXPECT_EQ(Fetch({StatusPageUrl(mirror.Host())}).code, CURLE_COULDNT_CONNECT);
}

TEST_F(FaultMirrorTest, TerminateEndsTheServerEvenWithAStalledClientAttached) {
  UseBlock(14);
  FaultMirrorOptions options = Options(2);
  options.stall = testfarm::StallMode::Silent;
  FaultMirror mirror(options);
  pid_t pid = mirror.Pid();
  // The stalled request runs on another thread while the server is stopped.
  std::thread client([&] {
    FetchRequest request{mirror.Url()};
    // Longer than the five seconds granted to the server below, so the server has to exit while
    // the client is still waiting. It also bounds the join.
    request.timeout_ms = 15000;
    Fetch(request);
  });
  // Gives the client time to connect and be held; a signal sent earlier could find no connection
  // open.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGTERM);
  EXPECT_TRUE(mirror.WaitForExit(std::chrono::seconds(5)));
  // Must be reached on every path, because destroying a joinable thread ends the program. That is
  // why the check above is an EXPECT and not an ASSERT.
  client.join();
}

TEST(FaultMirrorProgramTest, RefusesAddressesOutsideLoopback) {
  // "localhost" is refused although it normally resolves to loopback: the flag takes a numeric
  // address, not a name.
  for (const char* address : {"10.0.0.1", "0.0.0.0", "192.168.1.1", "localhost"}) {
    SCOPED_TRACE(address);
    testfarm::ChildProcess::Launch launch;
    launch.argv = {FaultMirror::ProgramPath(), "--file", "/dev/null", "--address", address};
    testfarm::ChildProcess program(launch);
    ASSERT_TRUE(program.WaitForExit(std::chrono::seconds(5)));
    // The exit code below has a meaning only if the program exited by itself and was not killed by
    // a signal.
    EXPECT_TRUE(WIFEXITED(program.ExitStatus()));
    EXPECT_EQ(WEXITSTATUS(program.ExitStatus()), 2);
  }
}

}  // namespace
}  // namespace testfarm_test
