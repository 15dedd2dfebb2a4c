/*
 * Runs the two reports of a setup run around one shared statistics record. Worker threads send the
 * start report and check for the cookie token, while the exit report runs on its caller's thread.
 * The recording calls feed the same record in between, so a report carries what was recorded
 * before it was built. An atomic flag tells the exit report that the token check has ended, and
 * another tells the start report's retries to stop when the session is destroyed.
 */
#include "report/session/report_session.h"

#include <algorithm>

#include "common/log/ilog.h"

#include "common/system/windows_facts.h"
#include "download/engine/idownloader.h"
#include "report/identity/machine_id.h"
#include "report/session/system_language.h"
#include "report/token/token_service.h"

namespace {

ReportDelivery DeliveryOf(const ReportSessionSetup& setup) {
  ReportDelivery delivery;
  delivery.token = setup.token;
  delivery.post = setup.post;
  delivery.cookie_wait = setup.cookie_wait;
  delivery.keep_logs = setup.keep_logs;
  delivery.temp_folder = setup.temp_folder;
  return delivery;
}

// One attempt's delivery within the exit budget: the user-profile request
// stops at the deadline and the post gets no more than the time left (at
// least a second, so that an attempt begun just before is not void).
ReportDelivery DeliveryBefore(const ReportDelivery& delivery, std::chrono::steady_clock::time_point deadline) {
  ReportDelivery bounded = delivery;
  bounded.token.deadline = deadline;
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
  // The cast drops fractions: 12.9 s left gives 12, so a 15 s post time-out becomes 12, while 0.4
  // s left, or a deadline already past, gives 1.
  const long seconds = std::max<long>(1, static_cast<long>(left.count()));
  bounded.post.timeout_seconds = std::min(bounded.post.timeout_seconds, seconds);
  bounded.post.connect_timeout_seconds = std::min(bounded.post.connect_timeout_seconds, seconds);
  return bounded;
}

}  // namespace

// Call it before the session is built: the constructor hands the setup's record on to the report,
// and the session's own copy is const.
void FillSystemFacts(InstallReportSetup* record) {
  record->machine_id = GetMachineId();
  record->windows_version_name = GetWindowsVersionName();
  record->windows_64bit = Is64BitWindows();
  record->system_language = SystemLanguageName();
}

std::string MirrorSwitchReasons(const UrlCfg& mirror, const std::vector<SwitchReason>& reasons) {
  return SwitchReasonList(mirror, reasons);
}

// The parameter is moved from first, so the other members read setup_ instead. This relies on
// setup_ being declared before delivery_ and record_ in the class, since members are initialised
// in declaration order.
ReportSession::ReportSession(ReportSessionSetup setup)
    : setup_(std::move(setup)), delivery_(DeliveryOf(setup_)), record_(setup_.record, setup_.clock) {}

// Both threads use this object's members, so they are joined before those go away. The flag is set
// first, or the join could wait through all remaining retries. The token checker does not look at
// the flag: its join lasts until the check has run through.
ReportSession::~ReportSession() {
  closing_ = true;
  if (start_report_thread_.joinable()) start_report_thread_.join();
  if (token_checker_thread_.joinable()) token_checker_thread_.join();
}

void ReportSession::StartStartReport() {
  // A thread stays joinable after its function has returned, so a second call does nothing even
  // when the report is long sent. Assigning over a joinable std::thread would terminate the
  // process.
  if (start_report_thread_.joinable()) return;
  start_report_thread_ = std::thread([this] { RunStartReport(); });
  // Without a folder the finished flag keeps its initial true, and the exit report does not wait.
  if (!setup_.install_folder.empty()) {
    // Cleared before the thread starts, so an early close still waits for it.
    token_checker_finished_ = false;
    token_checker_thread_ = std::thread([this] { RunTokenChecker(); });
  }
}

void ReportSession::RunStartReport() {
  SendWithRetries(
      setup_.retries, [this] { return SendStartReport(record_, delivery_); }, [this] { return closing_.load(); });
}

void ReportSession::RunTokenChecker() {
  CheckCookieToken(setup_.install_folder, record_, setup_.token);
  // Set last, so that whoever sees the flag also finds the check's result in the record.
  token_checker_finished_ = true;
}

void ReportSession::WaitForTokenChecker(std::chrono::steady_clock::time_point deadline) {
  while (!token_checker_finished_ && std::chrono::steady_clock::now() < deadline) {
    // The deadline is looked at between sleeps, so the wait can end up to one poll interval (500
    // ms by default) after it.
    std::this_thread::sleep_for(setup_.token_checker_poll);
  }
}

ReportSession::ExitReportOutcome ReportSession::RunExitReport(const ExitReportInput& input) {
  // Fixed once, before the wait: if the token checker takes 2 s of a 30 s budget, the attempts
  // share the remaining 28 s.
  const auto deadline = std::chrono::steady_clock::now() + setup_.exit_budget;
  WaitForTokenChecker(deadline);
  ExitReportOutcome outcome;
  // The delivery is bounded anew for each attempt, so later ones get shorter time-outs. They write
  // to the same status field, which leaves the last attempt's text in the outcome.
  const RetryOutcome retries = SendWithRetries(
      setup_.retries,
      [&] { return SendFinalReport(record_, input, DeliveryBefore(delivery_, deadline), &outcome.status); },
      [&] { return std::chrono::steady_clock::now() >= deadline; });
  outcome.delivered = retries.delivered;
  outcome.attempts = retries.attempts;
  // Retries that run out before the deadline are not logged here; the caller sees them in the
  // outcome.
  if (!outcome.delivered && std::chrono::steady_clock::now() >= deadline) {
    LogPrintf("Exit report gave up: its %d s were used.\n",
              static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(setup_.exit_budget).count()));
  }
  return outcome;
}

void ReportSession::MarkStarted() { record_.MarkStarted(); }
void ReportSession::DownloadStarted() { record_.DownloadStarted(); }

void ReportSession::UpdateProgress(int32_t percent, uint64_t speed, uint64_t average_speed, bool using_cdn) {
  record_.UpdateProgress(percent, speed, average_speed, using_cdn);
}

// The engine is read during the call and no reference to it is kept here, so it has to be alive
// only until this returns.
void ReportSession::DownloadFinished(const IDownloader& engine) { record_.DownloadFinished(ReadDownloadResult(engine)); }
void ReportSession::DownloadFinished(const DownloadResultRecord& result) { record_.DownloadFinished(result); }
void ReportSession::InstallStarted() { record_.InstallStarted(); }

void ReportSession::InstallFinished(bool success, int32_t error_code, const std::string& error_text,
                                    bool thank_you_shown) {
  record_.InstallFinished(success, error_code, error_text, thank_you_shown);
}

// The token is kept per process, not per session, and is empty until a fetch has stored one.
std::string ReportSession::TokenId() const { return KeptTokenId(); }
