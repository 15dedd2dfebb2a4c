// The user token service against the test user-profile service: the request
// it sends, the answers it accepts or logs, the 30-day cache rule, the
// cookie-token flag, and that no token value reaches the setup log.
#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>

#include <filesystem>

#include "report/record/json_object.h"
#include "report/token/token_cache.h"
#include "report/token/token_service.h"
#include "report/token/web_stats_manager.h"
#include "report_services_support.h"
#include "report_test_support.h"
#include "testing/farm/address_block.h"

namespace {

using testservices::TestService;

// Several tests share these two blocks, so they must not reuse a host number. Answers takes 20 to
// 25 for its six modes and 30 for the request body; Cache takes 20 to 23. A seventh mode would
// take 26.
constexpr int kAnswersBlock = 153;
constexpr int kCacheBlock = 154;
// Searched for in the captured log lines, so it has to be text that no ordinary line contains.
constexpr char kToken[] = "tok-SECRET-4711";

class TokenServiceTest : public reporttest::ScratchTest {
 protected:
  // Both service addresses lead to the same test service, so whichever is chosen the request stays
  // local. The 2 second transfer limit is what ends the "hang" mode. The cache folder is the
  // test's scratch folder, which holds no cache until a test writes one.
  TokenServiceSetup SetupFor(const TestService& profile) const {
    TokenServiceSetup setup;
    setup.service_url = profile.Url("/api/user/info");
    setup.test_service_url = setup.service_url;
    setup.cache_folder = folder_.wstring();
    setup.transfer_timeout_seconds = 2;
    setup.finished_poll = std::chrono::milliseconds(20);
    setup.checker_wait = std::chrono::milliseconds(50);
    return setup;
  }

  // Must stay declared before report_: members are initialised in the order of declaration, and
  // report_ takes its clock from this one.
  reporttest::ManualClock clock_;
  InstallReport report_{reporttest::SampleSetup(), clock_.AsReportClock()};
};

TEST_F(TokenServiceTest, AnswersDecideTheDocumentAndWhatIsLogged) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kAnswersBlock);
  // Only "ok" yields a document. The other modes fail at different steps, and the expected log
  // line tells which: the code in the answer, its version, a body that isn't JSON, the time-out or
  // the length bound.
  const struct {
    const char* mode;
    const char* log_text;  // a line that must appear
    bool document;         // a document with the token results
  } cases[] = {
      {"ok", "Check web api version,1.0", true},
      {"cscode1", "Get cscode from Web stats failed, {\"cscode\":1}", false},
      {"no-version", "Parse api version failed,", false},
      {"http-500", "Get cscode from Web stats failed, (34 bytes, not JSON)", false},
      {"hang", "error curl post: Timeout was reached", false},
      // A valid document behind 4 MiB of padding: past the answer's bound.
      {"oversized", "Web stats answer longer than 1048576 bytes: refused.", false},
  };
  int octet = 20;
  for (const auto& c : cases) {
    // The token is handed to the service in every mode, so the search of the log also covers
    // answers that are refused.
    TestService profile({"profile", block.Host(octet++), c.mode, {"--token", kToken}});
    // A new report for each case, since fetching stores the document in the report and a leftover
    // from the "ok" case would hide a failure.
    InstallReport report(reporttest::SampleSetup(), clock_.AsReportClock());
    reporttest::CapturedLog log;
    const std::string document = FetchUserDocument(report, SetupFor(profile));

    EXPECT_TRUE(log.Contains(c.log_text)) << c.mode;
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    JsonPtr parsed = ParseJson(document);
    // cJSON returns null when asked for a member of a null object, so a document that doesn't
    // parse and one without user_info both end up as the empty text expected here.
    EXPECT_EQ(JsonTextMember(cJSON_GetObjectItemCaseSensitive(parsed.get(), "user_info"), "token_id"),
              c.document ? kToken : "")
        << c.mode;
    // The kept token is not part of the report and outlives a case. "ok" runs first and leaves its
    // token, so the empty value expected for "cscode1" shows that a failed fetch clears it.
    EXPECT_EQ(KeptTokenId(), c.document ? kToken : "") << c.mode;
    EXPECT_EQ(report.UserDocument(), document) << c.mode;
    // An empty token makes the final report say the cookie token is used.
    JsonPtr final_object = report.BuildFinalObject(FinalReportRecord());
    EXPECT_EQ(JsonTextMember(final_object.get(), "use_cookies_token"), c.document ? "false" : "true") << c.mode;
    if (c.document) {
      // A fetched document is stamped with the local date in the form 2024-Aug-21, the same form
      // the 30-day rule reads.
      EXPECT_EQ(JsonTextMember(parsed.get(), "update_time"),
                boost::gregorian::to_simple_string(boost::gregorian::day_clock::local_day()));
    }
  }
}

TEST_F(TokenServiceTest, RequestBodyNamesThisMachineAndProduct) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kAnswersBlock);
  TestService profile({"profile", block.Host(30), "ok", {}});
  // The returned document is not needed; only the request that reached the service is examined.
  FetchUserDocument(report_, SetupFor(profile));
  const auto requests = profile.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/api/user/info");
  // The body is compared as a whole, so the order of the members and the blank after each comma
  // count too.
  EXPECT_EQ(requests[0].body,
            R"({"machine_id":"00-1a-2b-3c-4d-5e", "email":"", "domain":"norvik.example", "app_id":"NorvikScreenRecorder", "app_platform":"x86", "app_version":"1"})");
}

// A cache with the service's format version and a token stays for 30 days;
// on the 31st day the service's document replaces it (in memory: the setup
// never writes the cache).
TEST_F(TokenServiceTest, CachedDocumentIsKeptThirtyDaysAndReplacedOnTheThirtyFirst) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kCacheBlock);
  TestService profile({"profile", block.Host(20), "ok", {"--token", "fresh-token"}});
  // A fixed day makes the ages exact: 30 days back is 2024-Aug-21, which is kept, and 31 days back
  // is 2024-Aug-20, which is replaced.
  const boost::gregorian::date today(2024, 9, 20);
  const struct {
    int age_days;
    const char* token;
  } cases[] = {{30, "cached-token"}, {31, "fresh-token"}};
  for (const auto& c : cases) {
    const std::string cached = std::string(R"({"api_version":1,"user_info":{"token_id":"cached-token"},"update_time":")") +
                               boost::gregorian::to_simple_string(today - boost::gregorian::days(c.age_days)) + "\"}";
    ASSERT_TRUE(WriteTokenCache(TokenCachePath(folder_.wstring()), cached));
    WebStatsConfig config = SetupTokenClientConfig(report_, SetupFor(profile));
    // The day has to be set before the client is built from this configuration.
    config.today = [today] { return today; };
    WebStatsManager client(config);
    // The cached document is available before Start, even when it is 31 days old. Its age matters
    // only once the client runs.
    EXPECT_EQ(client.GetDocument(), cached);
    client.Start();
    // Polls for up to 200 times 20 ms, about 4 seconds, which is longer than the 2 second transfer
    // limit, so a client whose transfer times out can still finish in time.
    for (int i = 0; i < 200 && !client.IsFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(client.IsFinished());
    EXPECT_EQ(client.GetTokenId(), c.token) << c.age_days;
    client.Stop();
    std::string still_cached;
    ASSERT_TRUE(ReadTokenCache(TokenCachePath(folder_.wstring()), &still_cached));
    EXPECT_EQ(still_cached, cached);
  }
}

// The setup reads the cache only from the user's application data (company
// folder), never from the folder it was started in: a cache planted beside a
// downloaded setup program must not decide the user token. The planted one
// is fresh (refreshed today, the service's format version, a token), so
// where it is read it outweighs the service's own answer; a service that
// answers without a document leaves whatever was read.
TEST_F(TokenServiceTest, CacheIsReadFromTheUsersApplicationDataNotTheCurrentFolder) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kCacheBlock);
  TestService answering({"profile", block.Host(22), "ok", {"--token", "service-token"}});
  TestService silent({"profile", block.Host(23), "cscode1", {}});
  const std::filesystem::path home = folder_ / "home";
  const std::filesystem::path downloads = folder_ / "Downloads";
  const std::filesystem::path app_data = home / "AppData" / "Roaming" / "NorvikAI";
  std::filesystem::create_directories(downloads);
  std::filesystem::create_directories(app_data);
  const std::string today = boost::gregorian::to_simple_string(boost::gregorian::day_clock::local_day());
  // Stamped with the real date, because this test goes through FetchUserDocument and doesn't set a
  // day of its own.
  const std::string planted =
      R"({"api_version":1,"user_info":{"token_id":"planted-token"},"update_time":")" + today + "\"}";
  const std::string own = R"({"api_version":1,"user_info":{"token_id":"own-token"},"update_time":")" + today + "\"}";
  // The folder is passed as an absolute path, since a relative one gives an empty cache path and
  // nothing could be planted.
  ASSERT_TRUE(WriteTokenCache(TokenCachePath(downloads.wstring()), planted));

  // This variable and the current folder below must stay in force for the whole loop. The first
  // decides where application data is looked up, the second makes Downloads the place a relative
  // path would lead to.
  reporttest::ScopedEnvironment home_variable("HOME", home.string());
  reporttest::ScopedCurrentFolder current(downloads);
  // Checked first, because with any other folder the cases below would read a cache this test
  // doesn't control.
  ASSERT_EQ(MakerTokenCacheFolder(L"NorvikAI"), app_data.wstring());
  const std::wstring maker_folder = MakerTokenCacheFolder(L"NorvikAI");
  // The order of the cases matters. The own cache is first written in the fifth case and stays on
  // disk, so the case without a cache has to come before it. In the last case a fresh own cache
  // wins over a service that answers.
  const struct {
    const char* name;
    const TestService& service;
    std::wstring cache_folder;
    bool own_cache_written;
    const char* token;
  } cases[] = {
      {"no folder given, service answers", answering, L"", false, "service-token"},
      {"no folder given, service silent", silent, L"", false, ""},
      {"relative folder, service silent", silent, L".", false, ""},
      {"application data without a cache", silent, maker_folder, false, ""},
      {"application data with a cache", silent, maker_folder, true, "own-token"},
      {"application data with a cache, service answers", answering, maker_folder, true, "own-token"},
  };
  for (const auto& c : cases) {
    if (c.own_cache_written) {
      ASSERT_TRUE(WriteTokenCache(TokenCachePath(app_data.wstring()), own));
    }
    TokenServiceSetup setup = SetupFor(c.service);
    // Replaces the scratch folder that SetupFor filled in; the folder is what these cases vary.
    setup.cache_folder = c.cache_folder;
    InstallReport report(reporttest::SampleSetup(), clock_.AsReportClock());
    const std::string document = FetchUserDocument(report, setup);
    EXPECT_EQ(KeptTokenId(), c.token) << c.name;
    // The document is searched as well as the token, so a planted document that is returned
    // without its token being kept is also noticed.
    EXPECT_EQ(document.find("planted"), std::string::npos) << c.name;
  }
}

TEST_F(TokenServiceTest, AClientThatWritesTheCacheReplacesItWhole) {
  testfarm::AddressBlock block = testfarm::AddressBlock::ForSuite(kCacheBlock);
  TestService profile({"profile", block.Host(21), "ok", {"--token", "fresh-token"}});
  WebStatsConfig config = SetupTokenClientConfig(report_, SetupFor(profile));
  // Turned on by hand, since the configuration made for the setup leaves the cache file alone.
  config.write_cache = true;
  // Declared before the client because the logger holds a reference to it; locals are destroyed in
  // reverse order, so the list outlives the client.
  std::vector<std::string> lines;
  WebStatsManager client(config);
  client.SetLogger([&lines](const std::string& line) { lines.push_back(line); });
  client.Start();
  for (int i = 0; i < 200 && !client.IsFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(client.IsFinished());
  std::string cached;
  ASSERT_TRUE(ReadTokenCache(TokenCachePath(folder_.wstring()), &cached));
  // The file, once decoded, must equal the document in memory, so the two can't disagree after an
  // update.
  EXPECT_EQ(cached, client.GetDocument());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "CheckNewVersion: Update cache file success\n"), lines.end());
  // The temporary file is the cache's name with .part added. It must be gone once the write has
  // succeeded.
  EXPECT_FALSE(Exists(folder_.wstring() + L"/65518339-F04A-4B70-839E-FD168961FDV1.part"));
}

TEST_F(TokenServiceTest, TokenCheckerLogsAMissingCheckerAndMarksTheCheckFinished) {
  // The folder holds a product but no checker. The file's name followed by a bar is expected in
  // the log, where the folder's contents are listed.
  Write("product.exe", "MZ");
  reporttest::CapturedLog log;
  TokenServiceSetup setup;
  // Keeps the test short: the wait is 50 ms here, although the logged text speaks of 2 s.
  setup.checker_wait = std::chrono::milliseconds(50);
  CheckCookieToken(folder_.wstring(), report_, setup);
  EXPECT_TRUE(report_.CookieCheckFinished());
  EXPECT_TRUE(log.Contains("TokenChecker not found,wait 2 s"));
  EXPECT_TRUE(log.Contains("product.exe|"));
  EXPECT_TRUE(log.Contains("Get Token From Cookies return: 0 "));

  // A second report is needed because the first is already marked as finished. With an empty
  // folder the check doesn't take place and the mark stays unset.
  InstallReport untouched(reporttest::SampleSetup(), clock_.AsReportClock());
  CheckCookieToken(std::wstring(), untouched, setup);
  EXPECT_FALSE(untouched.CookieCheckFinished());
}

}  // namespace
