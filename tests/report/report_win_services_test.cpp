// The reports, the token service and the web API client under wine64 with
// the Windows libcurl, against the host's test services (started by the
// ctest fixture report_win_services.sh on block 185).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "download/webapi/web_api_client.h"
#include "report/record/json_object.h"
#include "report/session/report_session.h"
#include "report/upload/post_report.h"
#include "report_test_support.h"

namespace {

constexpr char kBlock[] = "127.0.185.";

std::string Host(int octet) { return "http://" + std::string(kBlock) + std::to_string(octet); }

// Z:<host folder> as the environment names it.
std::string ServicesDir() {
  // getenv gives null for an unset variable, and a std::string must not be built from null. The
  // empty text returned instead is what SetUp looks for.
  const char* dir = std::getenv("NORVIK_REPORT_WIN_DIR");
  return dir != nullptr ? dir : "";
}

std::string ReadText(const std::string& path) {
  // Binary mode keeps Windows from translating line ends or stopping early in the uploaded
  // archive. A file that can't be opened reads as empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The request log lines of one service.
std::vector<std::string> LogLines(const std::string& service) {
  // A service without a log yet yields no lines, which counts as zero. The log can already hold
  // requests from earlier runs, so tests note the count first and check only what was added.
  std::vector<std::string> lines;
  std::istringstream log(ReadText(ServicesDir() + "/" + service + "/requests.log"));
  for (std::string line; std::getline(log, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class ReportWinServicesTest : public reporttest::ScratchTest {
 protected:
  void SetUp() override {
    reporttest::ScratchTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to read logs
    // from an empty path.
    ASSERT_FALSE(ServicesDir().empty()) << "run through ctest (the fixture starts the services)";
  }
};

TEST_F(ReportWinServicesTest, AFailedRunDeliversBothReportsWithTheArchive) {
  std::filesystem::create_directories(folder_ / "Log");
  Write("Log/install.log", "log line\r\n");
  ReportSessionSetup setup;
  setup.record = reporttest::SampleSetup();
  setup.record.endpoint = Host(20) + "/api/common_json_post/";
  setup.record.log_path = WidePathOf("Log/installEx.log");
  setup.record.setup_log_path = WidePathOf("Log/install.log");
  setup.token.service_url = Host(23) + "/api/user/info";
  setup.token.cache_folder = folder_.wstring();
  setup.cookie_wait = std::chrono::milliseconds(100);
  setup.keep_logs = [] { return false; };
  // Taken before the session exists. The start report is then expected at index before and the
  // final report at before + 1.
  const size_t before = LogLines("stats-accept").size();
  {
    // The inner block ends the session before the service's log is read. The setup is moved into
    // it and must not be used afterwards.
    ReportSession session(std::move(setup));
    session.StartStartReport();
    session.MarkStarted();
    session.DownloadStarted();
    session.DownloadFinished(DownloadResultRecord());
    // The start report may still be under way; the final one follows it.
    for (int i = 0; i < 100 && LogLines("stats-accept").size() == before; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Both the download result and the exit input are left at their defaults, and that alone must
    // yield the status downLoad_fail.
    const ReportSession::ExitReportOutcome outcome = session.RunExitReport(ReportSession::ExitReportInput());
    EXPECT_TRUE(outcome.delivered);
    EXPECT_EQ(outcome.status, "downLoad_fail");
    EXPECT_EQ(session.TokenId(), "win-token-0042");
  }
  const std::vector<std::string> lines = LogLines("stats-accept");
  // Fatal on purpose, because the checks below index into the lines.
  ASSERT_EQ(lines.size(), before + 2);
  EXPECT_NE(lines[before].find(" 200 index,json_data"), std::string::npos) << lines[before];
  EXPECT_NE(lines[before + 1].find(" 200 index,json_data,upload_type,upload_file[installEx.zip]"), std::string::npos)
      << lines[before + 1];
  EXPECT_FALSE(Exists(WidePathOf("Log/installEx.zip")));
  // A log line begins with the request's number, up to the first space. The service saves the
  // parts under that number, as in number.json_data and number.upload_file.
  const std::string number = lines[before + 1].substr(0, lines[before + 1].find(' '));
  JsonPtr document = ParseJson(ReadText(ServicesDir() + "/stats-accept/" + number + ".json_data"));
  EXPECT_EQ(JsonTextMember(cJSON_GetObjectItemCaseSensitive(document.get(), "install"), "install_status"),
            "downLoad_fail");
  // Zip data starts with the letters PK. With a missing or empty file the comparison is simply
  // unequal, so the check fails without throwing.
  EXPECT_EQ(ReadText(ServicesDir() + "/stats-accept/" + number + ".upload_file").compare(0, 2, "PK"), 0);
}

TEST_F(ReportWinServicesTest, RefusedReportsAreRetriedTenTimesAndASilentServerCostsOneTimeOut) {
  const size_t before = LogLines("stats-reject").size();
  const RetryOutcome outcome = SendWithRetries(RetryPolicy{10, std::chrono::milliseconds(10)}, [] {
    return PostReport(Host(21) + "/api/", "common_soft_install", R"({"user_info":{},"app":{},"install":{}})", "",
                      std::wstring());
  });
  EXPECT_FALSE(outcome.delivered);
  EXPECT_EQ(outcome.attempts, 10);
  // The service's own log must grow by ten, so the attempts are not just a number the client
  // reports.
  EXPECT_EQ(LogLines("stats-reject").size(), before + 10);

  PostReportOptions options;
  options.timeout_seconds = 1;
  const auto start = std::chrono::steady_clock::now();
  // A single post without the retry helper, so the time measured is that of one time-out of 1
  // second, with generous slack.
  EXPECT_FALSE(PostReport(Host(22) + "/api/", "common_soft_install", "{}", "", std::wstring(), options));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The Windows libcurl hands the write callback its blocks too: an answer
// past its bound ends the post as not delivered.
TEST_F(ReportWinServicesTest, AnAnswerPastItsBoundIsNotDelivered) {
  const size_t before = LogLines("stats-oversized").size();
  EXPECT_FALSE(PostReport(Host(27) + "/api/", "common_soft_install", R"({"user_info":{},"app":{},"install":{}})", "",
                          std::wstring()));
  // The request did reach the service, so the failure comes from the answer and not from the
  // connection.
  EXPECT_EQ(LogLines("stats-oversized").size(), before + 1);
}

TEST_F(ReportWinServicesTest, WebApiFailsOverFromASwitchedOffRegion) {
  WebApiServers servers;
  servers.enu_base = Host(24) + "/api/";
  servers.ger_base = Host(25) + "/api/";
  servers.jpn_base = Host(26) + "/api/";
  servers.test_base = servers.enu_base;
  // The client starts in region GER, at host 25. After the failover its current address is host
  // 24, made up of the base, the token and the index, and the answer names ENU.
  WebApiClient client("token", "GER", false, servers);
  client.SetIndex("1");
  ASSERT_TRUE(client.PostWithFailover());
  EXPECT_EQ(client.CurrentUrl(), Host(24) + "/api/token/?index=1");
  EXPECT_EQ(client.Response(), R"({"result":"ok","region":"ENU"})");
}

}  // namespace
