// The window's reporting session end to end on the host: start report and
// final report as the statistics endpoint receives them, the archive of a
// failed run, and how long closing takes against each endpoint mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "report/record/json_object.h"
#include "report/session/report_session.h"
#include "report_services_support.h"
#include "report_test_support.h"
#include "testing/farm/address_block.h"

namespace {

using testservices::ReceivedRequest;
using testservices::TestService;

constexpr int kRunBlock = 155;
constexpr int kCloseTimeBlock = 156;
constexpr int kBudgetBlock = 159;
constexpr char kToken[] = "tok-session-0815";
constexpr char kLogLine[] = "2024-08-21 09:05:07 : Download Finish Result : failed(4).\n";

// The post time-out of the close-time measurement; NORVIK_MEASURE_CLOSE=1
// measures with the program's own time-outs and waits instead.
bool MeasureWithProgramDefaults() {
  const char* value = std::getenv("NORVIK_MEASURE_CLOSE");
  return value != nullptr && std::string(value) == "1";
}

// What a command prints; empty when it fails.
std::string CommandOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::string();
  char buffer[256];
  std::string output;
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
  return pclose(pipe) == 0 ? output : std::string();
}

class ReportSessionTest : public reporttest::ScratchTest {
 protected:
  ReportSessionSetup SetupFor(const TestService& stats, const TestService& profile) const {
    ReportSessionSetup setup;
    setup.record = reporttest::SampleSetup();
    setup.record.endpoint = stats.Url("/api/common_json_post/");
    setup.record.log_path = WidePathOf("Log/installEx.log");
    setup.record.setup_log_path = WidePathOf("Log/install.log");
    setup.token.service_url = profile.Url("/api/user/info");
    setup.token.test_service_url = setup.token.service_url;
    setup.token.cache_folder = folder_.wstring();
    setup.token.finished_poll = std::chrono::milliseconds(20);
    setup.retries.pause = std::chrono::milliseconds(50);
    setup.token_checker_poll = std::chrono::milliseconds(20);
    // No token checker runs here (no install folder), so the start report
    // would wait its full time for the cookie check.
    setup.cookie_wait = std::chrono::milliseconds(100);
    setup.keep_logs = [] { return false; };
    setup.temp_folder = WidePathOf("temp");
    return setup;
  }

  void WriteLogs() {
    std::filesystem::create_directories(folder_ / "Log");
    std::filesystem::create_directories(folder_ / "temp");
    Write("Log/install.log", kLogLine);
    Write("temp/devcon.log", "devcon\n");
  }

  static JsonPtr DocumentOf(const ReceivedRequest& request) { return ParseJson(request.contents.at("json_data")); }
  static std::string InstallText(const ReceivedRequest& request, const char* key) {
    JsonPtr document = DocumentOf(request);
    return JsonTextMember(cJSON_GetObjectItemCaseSensitive(document.get(), "install"), key);
  }
};

TEST_F(ReportSessionTest, AFailedDownloadDeliversBothReportsAndTheLogs) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kRunBlock);
  TestService stats({"stats", block.Host(20), "accept", {}});
  TestService profile({"profile", block.Host(21), "ok", {"--token", kToken}});
  WriteLogs();
  ReportSession session(SetupFor(stats, profile));
  session.StartStartReport();
  ASSERT_EQ(reporttest::WaitForRequests(stats, 1).size(), 1u);

  session.MarkStarted();
  session.DownloadStarted();
  DownloadResultRecord failed;
  failed.error_code = 16;
  failed.error_name = "DispatchFailError";
  session.DownloadFinished(failed);
  const ReportSession::ExitReportOutcome outcome = session.RunExitReport(ReportSession::ExitReportInput());
  EXPECT_TRUE(outcome.delivered);
  EXPECT_EQ(outcome.attempts, 1);
  EXPECT_EQ(outcome.status, "downLoad_fail");

  const auto requests = stats.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].parts, (std::vector<std::string>{"index", "json_data"}));
  EXPECT_EQ(InstallText(requests[0], "install_status"), "start");
  JsonPtr start = DocumentOf(requests[0]);
  // The root is the service's user document: its user_info with the token.
  EXPECT_EQ(JsonTextMember(cJSON_GetObjectItemCaseSensitive(start.get(), "user_info"), "token_id"), kToken);
  EXPECT_EQ(JsonTextMember(cJSON_GetObjectItemCaseSensitive(start.get(), "app"), "install_way"), "online");

  EXPECT_EQ(requests[1].parts,
            (std::vector<std::string>{"index", "json_data", "upload_type", "upload_file[installEx.zip]"}));
  EXPECT_EQ(requests[1].contents.at("upload_type"), "downLoad_fail");
  EXPECT_EQ(InstallText(requests[1], "install_status"), "downLoad_fail");
  EXPECT_EQ(InstallText(requests[1], "detail_failure_reason"), "16 - DispatchFailError");
  EXPECT_EQ(InstallText(requests[1], "uuid"), InstallText(requests[0], "uuid"));
  EXPECT_FALSE(Exists(WidePathOf("Log/installEx.zip")));
  EXPECT_EQ(session.TokenId(), kToken);

  // The received archive, checked by the system's own ZIP reader: the
  // setup log of this run is in it.
  Write("received.zip", requests[1].contents.at("upload_file"));
  const std::string received = (folder_ / "received.zip").string();
  EXPECT_EQ(CommandOutput("unzip -Z1 '" + received + "'"), "devcon.log\ninstall.log\n");
  EXPECT_EQ(CommandOutput("unzip -p '" + received + "' install.log"), kLogLine);
}

TEST_F(ReportSessionTest, ASuccessfulRunPostsNoFileAndAnEarlyCloseReportsCancel) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kRunBlock);
  TestService stats({"stats", block.Host(22), "accept", {}});
  TestService profile({"profile", block.Host(23), "ok", {}});
  WriteLogs();
  {
    ReportSession session(SetupFor(stats, profile));
    session.MarkStarted();
    session.DownloadStarted();
    DownloadResultRecord ok;
    ok.succeeded = true;
    session.DownloadFinished(ok);
    session.InstallStarted();
    session.InstallFinished(true, 0, "", true);
    ReportSession::ExitReportInput input;
    input.close_way = "botton";
    EXPECT_EQ(session.RunExitReport(input).status, "success");
  }
  {
    ReportSession closed_on_first_page(SetupFor(stats, profile));
    EXPECT_EQ(closed_on_first_page.RunExitReport(ReportSession::ExitReportInput()).status, "cancel");
  }
  const auto requests = stats.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].parts, (std::vector<std::string>{"index", "json_data"}));
  EXPECT_EQ(InstallText(requests[0], "install_status"), "success");
  EXPECT_EQ(InstallText(requests[0], "show_thankyou"), "true");
  EXPECT_EQ(InstallText(requests[0], "close_way"), "botton");
  EXPECT_EQ(InstallText(requests[1], "install_status"), "cancel");
  EXPECT_EQ(InstallText(requests[1], "close_way"), "other");
}

TEST_F(ReportSessionTest, TheTestersSwitchUploadsTheLogsOfASuccessAndKeepsThem) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kRunBlock);
  TestService stats({"stats", block.Host(24), "accept", {}});
  TestService profile({"profile", block.Host(25), "ok", {}});
  WriteLogs();
  ReportSessionSetup setup = SetupFor(stats, profile);
  setup.keep_logs = [] { return true; };
  ReportSession session(std::move(setup));
  session.MarkStarted();
  session.DownloadStarted();
  DownloadResultRecord ok;
  ok.succeeded = true;
  session.DownloadFinished(ok);
  session.InstallFinished(true, 0, "", false);
  EXPECT_TRUE(session.RunExitReport(ReportSession::ExitReportInput()).delivered);
  const auto requests = stats.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].contents.at("upload_type"), "success");
  EXPECT_TRUE(Exists(WidePathOf("Log/installEx.zip")));
}

// Closing the window waits for the final report; every endpoint mode must
// let it end in bounded time. Prints the measured time of each mode.
TEST_F(ReportSessionTest, ClosingEndsInBoundedTimeWhateverTheEndpointDoes) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kCloseTimeBlock);
  const bool program_defaults = MeasureWithProgramDefaults();
  const long timeout_seconds = program_defaults ? PostReportOptions().timeout_seconds : 2;
  const std::chrono::milliseconds pause(program_defaults ? 500 : 50);
  TestService profile({"profile", block.Host(30), "ok", {}});
  const struct {
    const char* mode;
    bool delivered;
    int attempts;
  } cases[] = {{"accept", true, 1},     {"reject", false, 10}, {"not-json", false, 10},
               {"http-500", false, 10}, {"slow", true, 1},     {"hang", false, 10}};
  int octet = 20;
  for (const auto& c : cases) {
    TestService stats({"stats", block.Host(octet++), c.mode, {"--delay-ms", "1000"}});
    ReportSessionSetup setup = SetupFor(stats, profile);
    setup.post.timeout_seconds = timeout_seconds;
    setup.retries.pause = pause;
    // Here the attempts are counted: the exit budget must not cut them.
    if (!program_defaults) setup.exit_budget = std::chrono::minutes(5);
    ReportSession session(std::move(setup));
    const auto before = std::chrono::steady_clock::now();
    const ReportSession::ExitReportOutcome outcome = session.RunExitReport(ReportSession::ExitReportInput());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    std::printf("close time, endpoint mode %-8s: %6.1f s, %2d attempt(s), %s\n", c.mode, seconds, outcome.attempts,
                outcome.delivered ? "delivered" : "given up");
    EXPECT_EQ(outcome.delivered, c.delivered) << c.mode;
    EXPECT_EQ(outcome.attempts, c.attempts) << c.mode;
    // Ten attempts of one time-out and one pause each, and a margin for the
    // user-profile request of every attempt.
    EXPECT_LT(seconds, 10.0 * (timeout_seconds + pause.count() / 1000.0) + 10.0) << c.mode;
  }
}

// With both services hanging, every attempt would wait for the user-profile
// request (three tries of 20 s) and the post (15 s): the exit report stops
// them when its budget is used, whatever the time-outs of each request.
TEST_F(ReportSessionTest, HangingServicesGetOneBudgetForTheWholeExitReport) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kBudgetBlock);
  TestService stats({"stats", block.Host(20), "hang", {}});
  TestService profile({"profile", block.Host(21), "hang", {}});
  ReportSessionSetup setup = SetupFor(stats, profile);
  setup.post = PostReportOptions();
  setup.token.transfer_timeout_seconds = TokenServiceSetup().transfer_timeout_seconds;
  setup.exit_budget = std::chrono::seconds(3);
  ReportSession session(std::move(setup));
  const auto before = std::chrono::steady_clock::now();
  const ReportSession::ExitReportOutcome outcome = session.RunExitReport(ReportSession::ExitReportInput());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  EXPECT_FALSE(outcome.delivered);
  EXPECT_GE(outcome.attempts, 1);
  // The budget, the last post's whole second and the stop of the profile
  // request; one request's own time-out alone would be 15 s or more.
  EXPECT_LT(seconds, 3.0 + 1.0 + 5.0);
}

}  // namespace
