#pragma once
// The two statistics reports of a run and their retries.
//
// SendStartReport and SendFinalReport each make one attempt: they ask the
// token service for the user document, build the report document and post
// it. SendWithRetries repeats an attempt until one is delivered.
//
// Threads: the start-report thread and the final-report thread; both only
// read the record (apart from its report times) and use their own transfers.
#include <chrono>
#include <functional>
#include <string>

#include "report/record/install_report.h"
#include "report/token/token_service.h"
#include "report/upload/post_report.h"

// What the reports need besides the record.
struct ReportDelivery {
  TokenServiceSetup token;
  PostReportOptions post;
  // How long the start report waits for the token checker's cookie check.
  std::chrono::milliseconds cookie_wait{30000};
  // The testers' switch that attaches the logs to every final report and
  // keeps the archive; empty reads "test_token_from_cookies" of the debug
  // settings file at each attempt.
  std::function<bool()> keep_logs;
  // Where "devcon.log" is looked for; empty means the user's temporary folder.
  std::wstring temp_folder;
};

extern const char kReportIndex[];  // "common_soft_install"

// One start report: start-report time, user document, document with the
// start object, post without a file. True when delivered.
bool SendStartReport(InstallReport& report, const ReportDelivery& delivery);

// One final report: status, times, user document, document with the final
// object; after a failure (or with the testers' switch) the diagnostics
// archive is built, attached and then deleted (kept with the switch). True
// when delivered; `status`, when given, receives the status text sent.
bool SendFinalReport(InstallReport& report, const FinalReportRecord& record, const ReportDelivery& delivery,
                     std::string* status = nullptr);

struct RetryPolicy {
  int attempts = 10;
  std::chrono::milliseconds pause{500};
};

struct RetryOutcome {
  bool delivered = false;
  int attempts = 0;
};

// Calls `send` until it returns true or the attempts are used up, pausing
// between attempts (not after the last). `stop`, when given, is asked before
// every further attempt; true ends the retries.
RetryOutcome SendWithRetries(const RetryPolicy& policy, const std::function<bool()>& send,
                             const std::function<bool()>& stop = {});
