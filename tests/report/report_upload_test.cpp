// Posting reports to the test statistics endpoint: the request's address and
// parts, the file part, the retries that stop at the first delivered answer
// and reach ten otherwise, and the bound on the answer's length.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "report/upload/post_report.h"
#include "report/upload/report_sender.h"
#include "report_services_support.h"
#include "report_test_support.h"
#include "testing/farm/address_block.h"

namespace {

using testservices::TestService;

// Tests here take separate block numbers, so the host numbers they pick, such as 20 in three of
// them, belong to different addresses. A new test needs a number of its own.
constexpr int kPostBlock = 150;
constexpr int kRetryBlock = 151;
constexpr int kTimeoutBlock = 152;
constexpr int kLongAnswerBlock = 158;

// The text the service received is compared with this one character for character, so a post that
// reformats the JSON fails the test.
constexpr char kDocument[] = R"({"user_info":{},"app":{},"install":{"install_status":"start"}})";

class ReportUploadTest : public reporttest::ScratchTest {};

TEST_F(ReportUploadTest, PostCarriesIndexAndDocumentAndTheFileOnlyWhenItExists) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kPostBlock);
  TestService stats({"stats", block.Host(20), "accept", {}});
  const std::string endpoint = stats.Url("/api/common_json_post/");
  Write("installEx.zip", "PK-bytes");

  // The three posts differ in status and path: no path, a file that exists, and a path with no
  // file behind it. The last one still counts as delivered.
  EXPECT_TRUE(PostReport(endpoint, kReportIndex, kDocument, "success", std::wstring()));
  EXPECT_TRUE(PostReport(endpoint, kReportIndex, kDocument, "downLoad_fail", WidePathOf("installEx.zip")));
  EXPECT_TRUE(PostReport(endpoint, kReportIndex, kDocument, "downLoad_fail", WidePathOf("missing.zip")));

  const auto requests = stats.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    // The index travels twice, in the query of the address and as a form part, and both are
    // checked.
    EXPECT_EQ(request.target, "/api/common_json_post/?index=common_soft_install");
    EXPECT_EQ(request.contents.at("index"), "common_soft_install");
    EXPECT_EQ(request.contents.at("json_data"), kDocument);
  }
  EXPECT_EQ(requests[0].parts, (std::vector<std::string>{"index", "json_data"}));
  // The list of parts shows the file name in brackets, while the contents below are looked up
  // under the bare part name.
  EXPECT_EQ(requests[1].parts,
            (std::vector<std::string>{"index", "json_data", "upload_type", "upload_file[installEx.zip]"}));
  EXPECT_EQ(requests[1].contents.at("upload_type"), "downLoad_fail");
  EXPECT_EQ(requests[1].contents.at("upload_file"), "PK-bytes");
  // This post was given the status downLoad_fail, yet has no upload_type part: the status is sent
  // only along with a file.
  EXPECT_EQ(requests[2].parts, (std::vector<std::string>{"index", "json_data"}));
}

TEST_F(ReportUploadTest, RetriesStopAtTheFirstDeliveredAnswerAndReachTenOtherwise) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kRetryBlock);
  const struct {
    const char* mode;
    bool delivered;
    int attempts;
  } cases[] = {{"accept", true, 1}, {"reject", false, 10}, {"not-json", false, 10}, {"http-500", false, 10}};
  int octet = 20;
  for (const auto& c : cases) {
    // Hosts 20 to 23 go to one mode each, so a service's request count holds the posts of its own
    // case alone.
    TestService stats({"stats", block.Host(octet++), c.mode, {}});
    const std::string endpoint = stats.Url("/api/common_json_post/");
    const RetryOutcome outcome = SendWithRetries(RetryPolicy{10, std::chrono::milliseconds(10)}, [&] {
      return PostReport(endpoint, kReportIndex, kDocument, std::string(), std::wstring());
    });
    EXPECT_EQ(outcome.delivered, c.delivered) << c.mode;
    EXPECT_EQ(outcome.attempts, c.attempts) << c.mode;
    // Counting at the service as well proves that the reported attempts were real posts: one for
    // accept, ten for http-500, whose error answer doesn't end the retries.
    EXPECT_EQ(static_cast<int>(stats.Requests().size()), c.attempts) << c.mode;
  }
  // Nothing listening at all: ten refused connections.
  const RetryOutcome refused = SendWithRetries(RetryPolicy{10, std::chrono::milliseconds(10)}, [&] {
    // Host 99 lies outside the 20 to 23 used above, so the connection is refused. With no service
    // to count requests, only the outcome can be checked.
    return PostReport("http://" + block.Host(99) + "/api/", kReportIndex, kDocument, std::string(), std::wstring());
  });
  EXPECT_FALSE(refused.delivered);
  EXPECT_EQ(refused.attempts, 10);
}

TEST_F(ReportUploadTest, AServerThatNeverAnswersCostsOneTimeOutPerPost) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kTimeoutBlock);
  TestService stats({"stats", block.Host(20), "hang", {}});
  PostReportOptions options;
  options.timeout_seconds = 1;
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(PostReport(stats.Url("/api/"), kReportIndex, kDocument, std::string(), std::wstring(), options));
  const auto elapsed = std::chrono::steady_clock::now() - before;
  // One time-out is 1 second. The limit of 5 leaves room for a slow machine but would not fit ten
  // time-outs in a row.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  // The client leaves on its own time-out, not on an answer, so the test waits for the request to
  // be recorded before counting it.
  EXPECT_EQ(reporttest::WaitForRequests(stats, 1).size(), 1u);
}

// An answer is read into memory only up to its bound: a "delivered" answer
// behind megabytes of padding is not delivered, and says so in the log.
TEST_F(ReportUploadTest, AnAnswerPastItsBoundIsNotDelivered) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kLongAnswerBlock);
  TestService stats({"stats", block.Host(20), "oversized", {}});
  // The capture has to exist before the post, or the line about the bound would be missed.
  reporttest::CapturedLog log;
  EXPECT_FALSE(PostReport(stats.Url("/api/"), kReportIndex, kDocument, std::string(), std::wstring()));
  EXPECT_TRUE(log.Contains("Report answer longer than 1048576 bytes: not delivered.")) << log.Lines().size();
  EXPECT_EQ(stats.Requests().size(), 1u);
}

}  // namespace
