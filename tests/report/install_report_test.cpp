// The statistics record's JSON objects: key order and values of each
// object, the status rules, durations, speed texts, mirror entries and their
// summaries, the failure detail, and conditional keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "report/record/install_report.h"
#include "report/record/mirror_entries.h"
#include "report/record/report_values.h"
#include "report/record/statistics_keys.h"
#include "report_test_support.h"

namespace {

using reporttest::Has;
using reporttest::KeysOf;
using reporttest::Number;
using reporttest::Text;

// Both sizes are equal by default, so a test that cares about a size difference has to set them
// itself. The link is built from the host, which keeps the two in step.
UrlCfg Mirror(const std::string& host, bool valid, int ping_ms, bool not_full, bool ping_answered) {
  UrlCfg mirror;
  mirror.url = "http://" + host + "/download/Setup.exe";
  mirror.host = host;
  mirror.valid = valid;
  mirror.ping_time_ms = ping_ms;
  mirror.network_not_full = not_full;
  mirror.ping_answered = ping_answered;
  mirror.expected_size = 60939784;
  mirror.reported_size = 60939784;
  return mirror;
}

// Fills the failure fields with values that can be told apart, so a key that reads the wrong field
// shows up. One mirror is valid and answered, the other is neither.
DownloadResultRecord FailedDownload() {
  DownloadResultRecord result;
  result.succeeded = false;
  result.error_code = 19;
  result.error_name = "RepairFailError";
  result.transfer_error = 28;
  result.last_fail_link = "http://127.0.0.3/download/Setup.exe";
  result.repair_link = "http://127.0.0.4/download/Setup.exe";
  result.probed_mirrors = {Mirror("127.0.0.2", true, 12, true, true), Mirror("127.0.0.3", false, 0, false, false)};
  result.used_mirrors = {UsedMirror{Mirror("127.0.0.2", true, 12, true, true), 2048, ""},
                         UsedMirror{Mirror("127.0.0.3", false, 0, false, false), 0, "fail,timeOut,"}};
  // The fraction is there to show that kilobytes are cut, not rounded: the final object must say
  // 1536.
  result.cdn_kilobytes = 1536.9;
  result.failure_used_cdn = true;
  return result;
}

class InstallReportTest : public ::testing::Test {
 protected:
  // The report takes its time from clock_, so each Set call in a test moves the time the report
  // sees.
  InstallReportTest() : report_(reporttest::SampleSetup(), clock_.AsReportClock()) {}

  // A run that downloaded (ok or not) and maybe installed.
  void Download(bool ok) {
    report_.MarkStarted();
    clock_.Set(100);
    report_.DownloadStarted();
    // Exactly 3725 seconds after DownloadStarted, that is 1 hour, 2 minutes and 5 seconds, so each
    // part of the duration text has its own digit.
    clock_.Set(100 + 3725);
    DownloadResultRecord result = ok ? DownloadResultRecord() : FailedDownload();
    result.succeeded = ok;
    report_.DownloadFinished(result);
  }

  // Must stay declared before report_: members are built in declaration order, and the report's
  // constructor uses the clock.
  reporttest::ManualClock clock_;
  InstallReport report_;
};

TEST_F(InstallReportTest, AppAndUserObjectsHaveTheirKeysInOrder) {
  JsonPtr app = report_.BuildAppObject();
  // Compared as vectors, so a moved key fails just like a missing one.
  EXPECT_EQ(KeysOf(app.get()), (std::vector<std::string>{"language", "system_version", "id", "type", "version",
                                                         "client_id", "app_name", "app_from", "machine_id"}));
  EXPECT_EQ(Text(app.get(), "type"), "x86");
  EXPECT_EQ(Text(app.get(), "version"), "1002");
  EXPECT_EQ(Text(app.get(), "client_id"), "nsr-x86");
  EXPECT_EQ(Text(app.get(), "app_from"), "official");

  // The token is empty, yet token_id is still among the keys.
  JsonPtr user = report_.BuildUserObject("someone@example.com", "");
  EXPECT_EQ(KeysOf(user.get()), (std::vector<std::string>{"machine_id", "mail", "token_id"}));
  EXPECT_EQ(Text(user.get(), "mail"), "someone@example.com");
}

TEST_F(InstallReportTest, StartObjectHasItsKeysInOrderAndTheCookieBitsAfterTheCheck) {
  // In the second argument, 0x2 stands for the carrowind cookie; the tesmar flag stays false with
  // this value.
  report_.SetCookieCheck(0, 0x2);
  report_.MarkCookieCheckFinished();
  JsonPtr start = report_.BuildStartObject(std::chrono::milliseconds(0));
  EXPECT_EQ(KeysOf(start.get()),
            (std::vector<std::string>{"data_version", "uuid", "option", "source", "system_type", "localtime",
                                      "install_status", "install_type", "silent", "has_tesmar_cookie",
                                      "has_carrowind_cookie"}));
  EXPECT_EQ(Number(start.get(), "data_version"), 4003);
  // The identifier is 32 upper-case hexadecimal digits without dashes or braces.
  EXPECT_EQ(Text(start.get(), "uuid").size(), 32u);
  EXPECT_EQ(Text(start.get(), "uuid").find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(Text(start.get(), "system_type"), "x64");
  EXPECT_EQ(Text(start.get(), "localtime"), "2024-08-21_09:05:07");
  EXPECT_EQ(Text(start.get(), "install_status"), "start");
  // Flags are sent as the texts "true" and "false", not as JSON booleans, so they are read with
  // Text.
  EXPECT_EQ(Text(start.get(), "silent"), "false");
  EXPECT_EQ(Text(start.get(), "has_tesmar_cookie"), "false");
  EXPECT_EQ(Text(start.get(), "has_carrowind_cookie"), "true");
}

// No check result is ever given, so the wait has to run its full 300 milliseconds. Real time is
// measured here, because the manual clock doesn't move by itself, and only the lower bound is
// tested so that a slow machine can't fail it.
TEST_F(InstallReportTest, StartObjectWaitsForTheCookieCheckOnlyAsLongAsAllowed) {
  const auto before = std::chrono::steady_clock::now();
  JsonPtr start = report_.BuildStartObject(std::chrono::milliseconds(300));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
  // A check that did not finish in time is reported as no cookie, and the object is still built.
  EXPECT_EQ(Text(start.get(), "has_tesmar_cookie"), "false");
}

// `run` brings a fresh report to some stage, and `record` holds what is known only at closing. The
// expected status follows from the two together.
struct StatusCase {
  const char* name;
  std::function<void(InstallReport&)> run;
  FinalReportRecord record;
  const char* status;
};

TEST(InstallReportStatusTest, StatusFollowsTheStagesInOrder) {
  FinalReportRecord uac_refused;
  // uac_contine keeps its default of false, which makes this record mean a refusal; the next one
  // differs from it in that flag alone.
  uac_refused.uac_info_present = true;
  FinalReportRecord uac_started = uac_refused;
  uac_started.uac_contine = true;
  auto downloaded = [](bool ok) {
    // Captures `ok` by value, since the returned function runs long after the outer lambda's
    // parameter is gone.
    return [ok](InstallReport& r) {
      r.MarkStarted();
      r.DownloadStarted();
      DownloadResultRecord result;
      result.succeeded = ok;
      r.DownloadFinished(result);
    };
  };
  // Three rows make the same calls and stop during the install; only the record separates them.
  // With UAC info present and uac_contine false the status is uac_cancel, otherwise
  // install_cancel. The status texts are compared letter for letter.
  const StatusCase cases[] = {
      {"closed before install", [](InstallReport&) {}, {}, "cancel"},
      {"closed during download", [](InstallReport& r) { r.MarkStarted(); r.DownloadStarted(); }, {}, "donwload_cancel"},
      {"download failed", downloaded(false), {}, "downLoad_fail"},
      {"installer failed", [&](InstallReport& r) { downloaded(true)(r); r.InstallStarted(); r.InstallFinished(false, 5, "denied", false); }, {}, "install_fail"},
      {"installed, no thank-you page", [&](InstallReport& r) { downloaded(true)(r); r.InstallStarted(); r.InstallFinished(true, 0, "", false); }, {}, "success"},
      {"closed while installing", [&](InstallReport& r) { downloaded(true)(r); r.InstallStarted(); }, {}, "install_cancel"},
      {"elevation refused", [&](InstallReport& r) { downloaded(true)(r); r.InstallStarted(); }, uac_refused, "uac_cancel"},
      {"elevation granted, closed", [&](InstallReport& r) { downloaded(true)(r); r.InstallStarted(); }, uac_started, "install_cancel"},
  };
  for (const StatusCase& c : cases) {
    // Each row gets its own report, because the stages add up and an earlier row would otherwise
    // leak into the next.
    reporttest::ManualClock clock;
    InstallReport report(reporttest::SampleSetup(), clock.AsReportClock());
    c.run(report);
    // The status returned here and the one in the object built afterwards have to agree, so a
    // caller may use either.
    EXPECT_EQ(report.PrepareFinalReport(c.record), c.status) << c.name;
    JsonPtr final_object = report.BuildFinalObject(c.record);
    EXPECT_EQ(Text(final_object.get(), "install_status"), c.status) << c.name;
  }
}

// Combines a failed download, UAC info and the cookie token flag, so that the conditional keys
// which the success test expects to be absent are all present here.
TEST_F(InstallReportTest, FinalObjectOfAFailedDownloadHasEveryKeyInOrder) {
  Download(false);
  FinalReportRecord record;
  record.uac_info_present = true;
  record.shellexe_return = 42;
  report_.SetCookieTokenFlag(true);
  report_.PrepareFinalReport(record);
  JsonPtr o = report_.BuildFinalObject(record);
  EXPECT_EQ(KeysOf(o.get()),
            (std::vector<std::string>{
                "data_version", "uuid", "option", "source", "system_language", "system_type", "install_status",
                "localtime", "amazon_download", "show_thankyou", "download_last_error", "install_last_error",
                "download_second", "download_time_string", "install_second", "install_time_string", "app_run_second",
                "app_runtime_string", "progress_rate", "speed_string", "average_speed_string", "speed",
                "average_speed", "auto_install", "run_app", "auto_run_app", "install_type", "uac_contine", "uac_show",
                "uac_dlg_contine", "uac_dlg_show", "shellexe_return", "silent", "use_cookies_token",
                "use_cookies_token_error", "has_tesmar_cookie", "has_carrowind_cookie", "change_install_path",
                "add_plan", "create_desktop", "download_amazom_size_kb", "version", "repair_use_amazom",
                "fail_use_amazom", "timeout_use_amazom", "success_use_amazom", "repair_link", "close_way",
                "curl_error", "last_fail_link", "detail_failure_reason", "all_url_info", "all_url_info_str",
                "used_url_info", "used_url_info_str"}));
  EXPECT_EQ(Text(o.get(), "install_status"), "downLoad_fail");
  EXPECT_EQ(Number(o.get(), "download_second"), 3725);
  // 3725 = 1 * 3600 + 2 * 60 + 5.
  EXPECT_EQ(Text(o.get(), "download_time_string"), "01:02:05");
  // 1536.9 loses its fraction.
  EXPECT_EQ(Number(o.get(), "download_amazom_size_kb"), 1536);
  EXPECT_EQ(Number(o.get(), "curl_error"), 28);
  // Code and name of the download error joined by " - ", taken from error_code and error_name,
  // while curl_error carries the transfer error 28 separately.
  EXPECT_EQ(Text(o.get(), "detail_failure_reason"), "19 - RepairFailError");
  // Each kind of fallback has its own flag; setting the failure one leaves the repair one false.
  EXPECT_EQ(Text(o.get(), "fail_use_amazom"), "true");
  EXPECT_EQ(Text(o.get(), "repair_use_amazom"), "false");
  EXPECT_EQ(Text(o.get(), "close_way"), "other");
  EXPECT_EQ(Text(o.get(), "add_plan"), "true");
  EXPECT_EQ(Number(o.get(), "shellexe_return"), 42);
  // Present although false: the key depends on uac_info_present, not on the flag's value.
  EXPECT_EQ(Text(o.get(), "uac_contine"), "false");
}

// A consumer must treat these keys as optional: on a success they are left out altogether, not
// sent empty or as zero.
TEST_F(InstallReportTest, FinalObjectOfASuccessLeavesTheConditionalKeysOut) {
  Download(true);
  report_.InstallStarted();
  // The last argument is the thank-you page flag, which comes back as show_thankyou "false" below.
  report_.InstallFinished(true, 0, "", false);
  FinalReportRecord record;
  record.auto_run_app = true;
  record.run_app = true;  // forced off by auto_run_app
  record.close_way = "auto_run_app";
  JsonPtr o = report_.BuildFinalObject(record);
  for (const char* key : {"uac_contine", "uac_show", "uac_dlg_contine", "uac_dlg_show", "shellexe_return",
                          "use_cookies_token_error", "curl_error", "last_fail_link", "detail_failure_reason",
                          "all_url_info", "all_url_info_str", "used_url_info", "used_url_info_str"}) {
    EXPECT_FALSE(Has(o.get(), key)) << key;
  }
  EXPECT_EQ(Text(o.get(), "install_status"), "success");
  EXPECT_EQ(Text(o.get(), "show_thankyou"), "false");
  // The record asks for both run_app and auto_run_app; the automatic run wins, so the two are not
  // both reported as true.
  EXPECT_EQ(Text(o.get(), "run_app"), "false");
  EXPECT_EQ(Text(o.get(), "auto_run_app"), "true");
  EXPECT_EQ(Text(o.get(), "close_way"), "auto_run_app");
  EXPECT_EQ(Text(o.get(), "use_cookies_token"), "false");
}

// Guards against a key being added twice or under a name missing from stats_key::kAll. It does not
// ask for the whole vocabulary, which also holds keys of the other objects, such as app_from.
TEST_F(InstallReportTest, EveryFinalKeyIsPresentOnceAndBelongsToTheVocabulary) {
  Download(false);
  // Free keys with names outside the vocabulary, which is why the last two keys are left out of
  // the lookup below.
  report_.AddExtraNumber("extra_number", 7);
  report_.AddExtraText("extra_text", "x");
  JsonPtr o = report_.BuildFinalObject(FinalReportRecord());
  const std::vector<std::string> keys = KeysOf(o.get());
  // The set drops repeats, so equal sizes mean that no key occurs twice.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "download_amazom_size_kb"), 1);
  // Written as i + 2 < size rather than i < size - 2, since the unsigned subtraction would wrap
  // for a list of fewer than two keys.
  for (size_t i = 0; i + 2 < keys.size(); ++i) {
    EXPECT_NE(std::find(stats_key::kAll.begin(), stats_key::kAll.end(), keys[i]), stats_key::kAll.end()) << keys[i];
  }
  // The free keys come last, numbers first.
  EXPECT_EQ(keys[keys.size() - 2], "extra_number");
  EXPECT_EQ(keys.back(), "extra_text");
}

// After a good download the detail comes from InstallFinished instead of the download record, in
// the same "code - text" form. curl_error stays out because no transfer failed.
TEST_F(InstallReportTest, InstallFailureDetailNamesCodeAndText) {
  Download(true);
  report_.InstallStarted();
  report_.InstallFinished(false, 5, "denied", false);
  JsonPtr o = report_.BuildFinalObject(FinalReportRecord());
  EXPECT_EQ(Text(o.get(), "detail_failure_reason"), "5 - denied");
  EXPECT_EQ(Text(o.get(), "install_last_error"), "denied");
  EXPECT_FALSE(Has(o.get(), "curl_error"));
}

TEST_F(InstallReportTest, ClosingDuringTheDownloadReportsTheTimeUpToTheReport) {
  report_.MarkStarted();
  clock_.Set(100);
  report_.DownloadStarted();
  clock_.Set(160);
  // DownloadFinished was never called, so the closing time stands in for the end: 160 - 100 = 60
  // seconds.
  EXPECT_EQ(report_.PrepareFinalReport(FinalReportRecord()), "donwload_cancel");
  JsonPtr o = report_.BuildFinalObject(FinalReportRecord());
  EXPECT_EQ(Number(o.get(), "download_second"), 60);
  EXPECT_EQ(Text(o.get(), "download_time_string"), "00:01:00");
}

// Covers a clock that was set back while the program ran.
TEST_F(InstallReportTest, AFinalReportBeforeTheStartReportTimeHasAnEmptyRuntimeText) {
  clock_.Set(5000);
  report_.MarkStartReportTime();
  clock_.Set(4000);
  report_.PrepareFinalReport(FinalReportRecord());
  JsonPtr o = report_.BuildFinalObject(FinalReportRecord());
  // 4000 - 5000 = -1000. The negative number is sent as it is, while the text is left empty
  // because a negative duration has no hh:mm:ss form.
  EXPECT_EQ(Number(o.get(), "app_run_second"), -1000);
  EXPECT_EQ(Text(o.get(), "app_runtime_string"), "");
}

TEST(ReportValuesTest, DurationTexts) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {{3725, "01:02:05"}, {0, "00:00:00"}, {-1, ""}, {-3725, ""}, {360000, "100:00:00"}, {59, "00:00:59"}};
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST_F(InstallReportTest, SpeedsAreSentAsNumbersAndSizeTexts) {
  const struct {
    uint64_t speed;
    const char* text;
  } cases[] = {{1048576, "1024.00KB"}, {1048577, "1.00MB"}, {1024, "1024Byte"}, {1025, "1.00KB"}, {0, "0Byte"}};
  for (const auto& c : cases) {
    // The same report is used for every row, so this also shows that a later update replaces the
    // earlier speeds. No download has to be started first.
    report_.UpdateProgress(57, c.speed, c.speed, true);
    JsonPtr o = report_.BuildFinalObject(FinalReportRecord());
    EXPECT_EQ(Text(o.get(), "speed_string"), c.text) << c.speed;
    EXPECT_EQ(Text(o.get(), "average_speed_string"), c.text) << c.speed;
    // The number stays in the unit it was given in; only the text is scaled.
    EXPECT_EQ(Number(o.get(), "speed"), static_cast<double>(c.speed));
    EXPECT_EQ(Number(o.get(), "progress_rate"), 57);
    EXPECT_EQ(Text(o.get(), "amazon_download"), "true");
  }
}

TEST(MirrorEntriesTest, ProbedAndUsedEntriesCarryTheirKeysInOrder) {
  UrlCfg mirror = Mirror("127.0.0.2", false, 35, false, true);
  mirror.expected_size = 4096;
  // Not a multiple of 1024: 5000 / 1024 = 4.88 is cut to 4. The two sizes therefore look equal in
  // kilobytes although they differ in bytes.
  mirror.reported_size = 5000;
  JsonPtr probed = BuildProbedMirrorEntry(mirror);
  EXPECT_EQ(KeysOf(probed.get()), (std::vector<std::string>{"invalid", "domain", "ping_time", "ping", "is_full",
                                                            "cfg_file_size_kb", "web_file_size_kb"}));
  // The entry turns two flags around: valid == false becomes invalid 1, and network_not_full ==
  // false becomes is_full 1. ping keeps its sense, with 1 meaning that the mirror answered.
  EXPECT_EQ(Number(probed.get(), "invalid"), 1);
  EXPECT_EQ(Number(probed.get(), "ping_time"), 35);
  EXPECT_EQ(Number(probed.get(), "ping"), 1);
  EXPECT_EQ(Number(probed.get(), "is_full"), 1);
  EXPECT_EQ(Number(probed.get(), "cfg_file_size_kb"), 4);
  EXPECT_EQ(Number(probed.get(), "web_file_size_kb"), 4);

  JsonPtr used = BuildUsedMirrorEntry(UsedMirror{mirror, 5000000000ull, "repair,"});
  const std::vector<std::string> keys = KeysOf(used.get());
  // A used entry starts with the seven keys of a probed one, so only those after them are compared
  // here.
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 7, keys.end()),
            (std::vector<std::string>{"download_file_size_kb", "switch_amazon", "switch_amazon_reason"}));
  // Larger than 32 bits can hold, so a narrowing on the way to JSON would show. The count is
  // already in kilobytes and is not divided again.
  EXPECT_EQ(Number(used.get(), "download_file_size_kb"), 5000000000.0);
  // Follows from the reason text alone: any text gives "true", and the empty reason in the last
  // check gives "false".
  EXPECT_EQ(Text(used.get(), "switch_amazon"), "true");
  EXPECT_EQ(Text(used.get(), "switch_amazon_reason"), "repair,");
  EXPECT_EQ(Text(BuildUsedMirrorEntry(UsedMirror{mirror, 1, ""}).get(), "switch_amazon"), "false");
}

TEST(MirrorEntriesTest, SummariesJoinOnePiecePerMirror) {
  const std::vector<UrlCfg> probed = {Mirror("a.example", true, 12, true, true), Mirror("b.example", false, 0, false, false)};
  // The pieces follow each other with no separator, and flags are written as 0 or 1, with valid
  // and network_not_full turned around as in the JSON entries.
  EXPECT_EQ(ProbedMirrorSummary(probed),
            "(domain-a.example,invalid-0,ping_time-12,ping-1,is_full-1)"
            "(domain-b.example,invalid-1,ping_time-0,ping-0,is_full-0)");
  const std::vector<UsedMirror> used = {UsedMirror{probed[0], 2048, ""}, UsedMirror{probed[1], 0, "fail,"}};
  EXPECT_EQ(UsedMirrorSummary(used),
            "(domain-a.example,invalid-0,ping_time-12,ping-1,is_full-1,download_size-0switch_amazon-0,"
            "switch_amazon_reason-)"
            "(domain-b.example,invalid-1,ping_time-0,ping-0,is_full-0,download_size-1switch_amazon-1,"
            "switch_amazon_reason-fail,)");
  // No mirrors give an empty text, not an empty pair of brackets.
  EXPECT_EQ(ProbedMirrorSummary({}), "");
}

TEST(MirrorEntriesTest, SwitchReasonsOfAMirrorAreDistinctAndInFirstOrder) {
  const UrlCfg mirror = Mirror("127.0.0.3", true, 1, true, true);
  const struct {
    std::vector<SwitchReason> reasons;
    const char* list;
  } cases[] = {
      {{}, ""},
      {{{"127.0.0.3", SwitchReasonCode::Repair}}, "repair,"},
      {{{"127.0.0.3", SwitchReasonCode::Stall}, {"127.0.0.4", SwitchReasonCode::Failure}}, "timeOut,"},
      {{{"127.0.0.3", SwitchReasonCode::Failure},
        {"127.0.0.3", SwitchReasonCode::NewParallelRange},
        {"127.0.0.3", SwitchReasonCode::Failure}},
       "fail,success_new,"},
      {{{"127.0.0.30", SwitchReasonCode::Repair}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SwitchReasonList(mirror, c.reasons), c.list);
}

TEST(DownloadResultTest, UsedMirrorsComeFromRecordsWithAHostAndTheirKilobytes) {
  // The middle record has no host and is dropped, so three inputs give two results and the third
  // input ends up at index 1.
  const std::vector<UrlCfg> mirrors = {Mirror("127.0.0.2", true, 1, true, true), UrlCfg(),
                                       Mirror("127.0.0.11", true, 1, true, true)};
  // Kilobytes are matched to mirrors by host, not by position; the dropped record would otherwise
  // shift them.
  const std::vector<UsedUrlInfo> used_info = {{"127.0.0.2", 300}, {"127.0.0.11", 700}};
  const std::vector<SwitchReason> reasons = {{"127.0.0.2", SwitchReasonCode::Stall}};
  const std::vector<UsedMirror> used = ComposeUsedMirrors(mirrors, used_info, reasons);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0].kilobytes, 300u);
  EXPECT_EQ(used[0].switch_reason, "timeOut,");
  EXPECT_EQ(used[1].mirror.host, "127.0.0.11");
  EXPECT_EQ(used[1].kilobytes, 700u);
  DownloadResultRecord record;
  // Works on the whole list of reasons regardless of mirror. The single Stall sets the timeout
  // flag and leaves the other three alone.
  MarkCdnFallbacks(reasons, &record);
  EXPECT_TRUE(record.timeout_used_cdn);
  EXPECT_FALSE(record.repair_used_cdn || record.failure_used_cdn || record.success_used_cdn);
}

TEST(StatisticsKeysTest, TheVocabularyHasSeventyTwoDistinctKeys) {
  // Repeated keys collapse in the set, so a duplicate shows up as a count below the expected one.
  // Adding or removing a key means changing the number here too.
  std::set<std::string> keys(stats_key::kAll.begin(), stats_key::kAll.end());
  EXPECT_EQ(keys.size(), 72u);
  // The two ends are pinned by value, so a reordering that moves either of them is noticed even
  // when the count stays the same.
  EXPECT_EQ(std::string(stats_key::kAll.front()), "common_soft_install");
  EXPECT_EQ(std::string(stats_key::kAll.back()), "app_from");
}

}  // namespace
