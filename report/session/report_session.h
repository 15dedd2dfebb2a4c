#pragma once
// ReportSession: the setup window's one entry point to reporting. It owns the
// statistics record of the run, the start-report thread, the token checker
// thread, and runs the exit report.
//
// How the window uses it:
//   1. At initialisation (window thread), after the run options are known,
//      in place of "prepare the statistics record, start its first report
//      and the user-token worker":
//        ReportSessionSetup setup;
//        InstallReportSetup& r = setup.record;
//        r.endpoint = config.GetStatsUrl();
//        r.product_key = config.GetProductKey();
//        r.option = OptionText; r.source = SourceText;  // after the run options
//        r.log_path = ProductDocFolder() + L"\\Log\\installEx.log";
//        r.version_text = VersionText;                   // "1.0.0.2"
//        r.product_name = config.GetProductName();
//        r.web_domain = config.GetWebDomain();
//        r.product_id = IsX64Build ? config.GetProductIdX64() : config.GetProductId();
//        r.account = "";  // the account text of the registration key, if any
//        r.install_type = "new" / "reinstall" / "overwrite";
//        r.x64_build = IsX64Build; r.auto_install = AutoInstall;
//        r.app_source = AppSource; r.interface_language = the current language code;
//        FillSystemFacts(&r);  // machine id, Windows name, 64-bit Windows, locale language
//        setup.token.service_url = CurrentDeployment().user_profile_url;
//        setup.token.test_service_url = CurrentDeployment().user_profile_test_url;
//        setup.token.cache_folder = MakerTokenCacheFolder(config.GetCompanyNameW());
//        setup.install_folder = InstallPath;  // where the token checker looks
//        session = std::make_unique<ReportSession>(std::move(setup));
//        session->StartStartReport();
//   2. While the install flow runs, the recording calls below:
//        MarkStarted()            install thread, when the install action begins
//        DownloadStarted()        install thread, before the engine starts
//        UpdateProgress(f.statistics_percentage, f.rate, f.average_speed,
//                       engine.IsUsingCdn())
//                                 window thread, at each download page refresh
//                                 (f: ComputeDownloadPageFigures)
//        DownloadFinished(engine) install thread, after the download ended and
//                                 before Stop (reads the engine's diagnostics)
//        InstallStarted()         install thread, before the installer runs
//        InstallFinished(ok, code, text, thank_you_shown)
//                                 registration (success) or the install flow
//                                 (failure)
//   3. On close (the window's exit thread, after the window hid itself):
//        ReportSession::ExitReportOutcome outcome = session->RunExitReport(input);
//      It returns once the final report was delivered or given up; then the
//      window ends the dialog.
//   4. The session is destroyed on the window thread after the dialog ended;
//      the destructor stops the start-report retries and joins its threads.
//
// Time bounds of RunExitReport (defaults): one budget of 30 s for all of it:
// the wait for the token checker, then at most 10 attempts 500 ms apart. Each
// attempt's user-profile request (3 tries of at most 20 s, usually one short
// request) is stopped and its post (15 s) cut to what is left of the budget,
// and no attempt starts once it is used up. Services that never answer
// therefore hold a closed window for about 30 s, not for minutes.
//
// Threads: the recording calls may come from any thread (the record has its
// own lock). StartStartReport and the destructor belong to the window thread,
// RunExitReport to one thread at a time (the exit thread).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "report/record/install_report.h"
#include "report/upload/report_sender.h"

class IDownloader;

struct ReportSessionSetup {
  InstallReportSetup record;
  // The user-profile service addresses (and the cache folder, empty).
  TokenServiceSetup token;
  // The install folder where the token checker looks for its program; empty
  // skips the check.
  std::wstring install_folder;

  PostReportOptions post;
  RetryPolicy retries;  // both reports: 10 attempts, 500 ms apart
  // The exit report looks this often whether the token checker has ended.
  std::chrono::milliseconds token_checker_poll{500};
  // Everything the exit report does, its token-checker wait included.
  std::chrono::milliseconds exit_budget{30000};
  std::chrono::milliseconds cookie_wait{30000};  // the start report's wait for the cookie check
  // The testers' switch (see ReportDelivery); empty reads the debug settings.
  std::function<bool()> keep_logs;
  std::wstring temp_folder;  // empty: the user's temporary folder
  ReportClock clock;         // empty: tick count and local time
};

// Fills the facts about this machine the record sends: machine id, Windows
// version name, 64-bit Windows, the locale's language name.
void FillSystemFacts(InstallReportSetup* record);

// The comma-separated reasons ("repair,", "timeOut,", "fail,",
// "success_new,") of the engine's switch records for one mirror record;
// the install flow's used-mirror list carries one per mirror.
std::string MirrorSwitchReasons(const UrlCfg& mirror, const std::vector<SwitchReason>& reasons);

class ReportSession {
 public:
  using ExitReportInput = FinalReportRecord;
  struct ExitReportOutcome {
    bool delivered = false;
    int attempts = 0;
    std::string status;  // the status text of the last attempt
  };

  explicit ReportSession(ReportSessionSetup setup);
  ~ReportSession();
  ReportSession(const ReportSession&) = delete;
  ReportSession& operator=(const ReportSession&) = delete;

  // Starts the start-report thread (up to 10 attempts) and the token checker
  // thread. Call once.
  void StartStartReport();

  // --- Recording calls (any thread) -------------------------------------------
  void MarkStarted();      // the user's install action begins
  void DownloadStarted();  // before the engine starts
  // The download page's figures at each refresh: per cent, current and
  // average bytes per second, and whether the engine uses the CDN.
  void UpdateProgress(int32_t percent, uint64_t speed, uint64_t average_speed, bool using_cdn);
  // After the engine ended and before it is stopped: reads its diagnostics
  // (state, mirror lists, switch reasons, CDN kilobytes, error code and
  // name, transfer error, last failing and repair links).
  void DownloadFinished(const IDownloader& engine);
  void DownloadFinished(const DownloadResultRecord& result);
  void InstallStarted();  // before the package installer runs
  void InstallFinished(bool success, int32_t error_code, const std::string& error_text, bool thank_you_shown);

  // The token of the latest user document (for the thank-you page).
  std::string TokenId() const;

  // The exit report, on the calling thread: waits for the token checker, then
  // sends the final report with retries, all within the exit budget. Returns
  // when it was delivered, the attempts are used up or the budget ran out.
  ExitReportOutcome RunExitReport(const ExitReportInput& input);

  InstallReport& Record() { return record_; }

 private:
  void RunStartReport();
  void RunTokenChecker();
  void WaitForTokenChecker(std::chrono::steady_clock::time_point deadline);

  const ReportSessionSetup setup_;
  ReportDelivery delivery_;
  InstallReport record_;
  std::atomic<bool> token_checker_finished_{true};
  std::atomic<bool> closing_{false};
  std::thread start_report_thread_;
  std::thread token_checker_thread_;
};
