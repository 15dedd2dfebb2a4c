// Real nginx mirrors as the fixture configures them: the same answers as the
// fault mirror's healthy path, a rate limit that still serves exact bytes,
// and a start failure that says why.
#include "testing/farm/nginx_mirror.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "testing/farm/address_block.h"
#include "testing/farm/fault_mirror.h"
#include "testing/farm/package_file.h"
#include "testing/farm/scratch_dir.h"
#include "tests/testing/http_fetch.h"
#include "tests/testing/range_checks.h"

namespace testfarm_test {
namespace {

using testfarm::AddressBlock;
using testfarm::NginxMirror;
using testfarm::NginxMirrorOptions;
using testfarm::PackageFile;

// gtest builds a new fixture object for each test, so every test gets its own scratch folder and a
// freshly generated package.
class NginxMirrorTest : public ::testing::Test {
 protected:
  // The mirror publishes the package as Setup_1.0.exe while the file on disk is package.bin. The
  // two names differ on purpose of the checks below: a request for the disk name has to end in
  // 404.
  NginxMirrorOptions Options(const AddressBlock& block, int host) const {
    NginxMirrorOptions options;
    options.address = block.Host(host);
    options.package_path = package_.Path();
    options.package_name = "Setup_1.0.exe";
    return options;
  }

  // Must stay declared before package_, whose initialiser asks this folder for a path. Members are
  // destroyed in reverse order, so the folder object also outlives the package object.
  testfarm::ScratchDir scratch_{"nginx-mirror-test"};
  PackageFile package_{scratch_.File("package.bin"), 3 * PackageFile::kChunkSize + 77, 3};
};

TEST_F(NginxMirrorTest, ServesRangesSizeAndStatusPage) {
  AddressBlock block = AddressBlock::ForSuite(15);
  NginxMirrorOptions options = Options(block, 2);
  options.flag_body = "10";
  NginxMirror mirror(options);
  EXPECT_EQ(mirror.Url(), "http://" + block.Host(2) + "/download/Setup_1.0.exe");

  ExpectServesRanges(mirror.Url(), package_);
  for (const std::string& range : UnsatisfiableRanges(package_.Size())) {
    SCOPED_TRACE(range);
    EXPECT_EQ(Fetch({mirror.Url(), range}).status, 416);
  }
  // The third field turns the fetch into a HEAD request, which the request count below confirms.
  FetchResult head = Fetch({mirror.Url(), "", true});
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.content_length, static_cast<curl_off_t>(package_.Size()));
  FetchResult flag = Fetch({StatusPageUrl(mirror.Host())});
  EXPECT_EQ(flag.status, 200);
  EXPECT_EQ(flag.body, "10");
  EXPECT_EQ(Fetch({"http://" + mirror.Host() + "/download/package.bin"}).status, 404);

  std::vector<testfarm::RequestRecord> records = mirror.Requests();
  EXPECT_EQ(testfarm::CountRequests(records, "HEAD", "/download/Setup_1.0.exe"), 1u);
  EXPECT_EQ(testfarm::CountRequests(records, "GET", "/flag.php"), 1u);
  // Of all the ranges fetched above only the "0-0" case sends bytes=0-0, so exactly one record may
  // match, with status 206 and one body byte.
  size_t first_byte_requests = 0;
  for (const testfarm::RequestRecord& record : records) {
    if (record.range != "bytes=0-0") continue;
    ++first_byte_requests;
    EXPECT_EQ(record.status, 206);
    EXPECT_EQ(record.body_bytes, 1u);
  }
  EXPECT_EQ(first_byte_requests, 1u);
}

TEST_F(NginxMirrorTest, StatusPageCarriesAnyText) {
  AddressBlock block = AddressBlock::ForSuite(16);
  int host = 2;
  // Each body gets a mirror at its own address, hosts 2, 3 and 4. The last body holds a semicolon,
  // which ends a directive in nginx configuration, and a line break; both must arrive unchanged.
  for (const std::string& body : {std::string("0"), std::string("1"), std::string("full; try later\n")}) {
    SCOPED_TRACE(body);
    NginxMirrorOptions options = Options(block, host++);
    options.flag_body = body;
    NginxMirror mirror(options);
    EXPECT_EQ(Fetch({StatusPageUrl(mirror.Host())}).body, body);
  }
}

TEST_F(NginxMirrorTest, RateLimitedMirrorServesExactBytes) {
  AddressBlock block = AddressBlock::ForSuite(17);
  NginxMirrorOptions options = Options(block, 2);
  // 2 * 1024 * 1024 is 2097152, the number looked for in the written nginx.conf.
  options.limit_rate = 2 * 1024 * 1024;
  NginxMirror mirror(options);

  std::ifstream config(mirror.ScratchPath() + "/nginx.conf");
  std::stringstream text;
  text << config.rdbuf();
  EXPECT_NE(text.str().find("limit_rate 2097152;"), std::string::npos);

  // Both ends of a range count: 1000099 - 100 + 1 = 1000000 bytes.
  FetchResult result = Fetch({mirror.Url(), "100-1000099"});
  ASSERT_EQ(result.code, CURLE_OK);
  EXPECT_EQ(result.status, 206);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabyte bodies on a mismatch.
  EXPECT_TRUE(result.body == package_.Bytes(100, 1000000));
}

TEST_F(NginxMirrorTest, MasterProcessModeServesAndStopsWithItsWorker) {
  AddressBlock block = AddressBlock::ForSuite(26);
  NginxMirrorOptions options = Options(block, 2);
  options.master_process = true;
  NginxMirror mirror(options);
  // The worker drops root rights: it must still reach the package.
  FetchResult result = Fetch({mirror.Url(), "0-65535"});
  EXPECT_EQ(result.status, 206);
  EXPECT_TRUE(result.body == package_.Bytes(0, 65536));
  mirror.Stop();
  // Signal 0 sends nothing and only asks whether the process exists. A process that had ended but
  // was not reaped would still answer 0, so -1 needs Stop to have waited for it.
  EXPECT_EQ(kill(mirror.Pid(), 0), -1);
  // A refused connection shows that no worker still holds the listening socket.
  EXPECT_EQ(Fetch({mirror.Url()}).code, CURLE_COULDNT_CONNECT);
}

TEST_F(NginxMirrorTest, StartFailureThrowsWithNginxError) {
  AddressBlock block = AddressBlock::ForSuite(18);
  testfarm::FaultMirrorOptions occupant;
  occupant.address = block.Host(2);
  occupant.file_path = package_.Path();
  // Lives until the end of the test, so the address stays taken for the whole start attempt of
  // nginx.
  testfarm::FaultMirror holds_the_address(occupant);
  try {
    NginxMirror mirror(Options(block, 2));
    FAIL() << "nginx started on an address in use";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Address already in use"), std::string::npos) << error.what();
  }
}

TEST_F(NginxMirrorTest, RefusesAddressesOutsideLoopback) {
  NginxMirrorOptions options;
  options.address = "10.1.2.3";
  // The package is real, so a missing file cannot be the reason for the exception.
  options.package_path = package_.Path();
  EXPECT_THROW(NginxMirror mirror(options), std::runtime_error);
}

}  // namespace
}  // namespace testfarm_test
