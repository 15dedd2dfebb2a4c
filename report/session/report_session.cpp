#include "report/session/report_session.h"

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

}  // namespace

void FillSystemFacts(InstallReportSetup* record) {
  record->machine_id = GetMachineId();
  record->windows_version_name = GetWindowsVersionName();
  record->windows_64bit = Is64BitWindows();
  record->system_language = SystemLanguageName();
}

std::string MirrorSwitchReasons(const UrlCfg& mirror, const std::vector<SwitchReason>& reasons) {
  return SwitchReasonList(mirror, reasons);
}

ReportSession::ReportSession(ReportSessionSetup setup)
    : setup_(std::move(setup)), delivery_(DeliveryOf(setup_)), record_(setup_.record, setup_.clock) {}

ReportSession::~ReportSession() {
  closing_ = true;
  if (start_report_thread_.joinable()) start_report_thread_.join();
  if (token_checker_thread_.joinable()) token_checker_thread_.join();
}

void ReportSession::StartStartReport() {
  if (start_report_thread_.joinable()) return;
  start_report_thread_ = std::thread([this] { RunStartReport(); });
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
  token_checker_finished_ = true;
}

void ReportSession::WaitForTokenChecker() {
  for (int poll = 0; poll < setup_.token_checker_polls && !token_checker_finished_; ++poll) {
    std::this_thread::sleep_for(setup_.token_checker_poll);
  }
}

ReportSession::ExitReportOutcome ReportSession::RunExitReport(const ExitReportInput& input) {
  WaitForTokenChecker();
  ExitReportOutcome outcome;
  const RetryOutcome retries = SendWithRetries(setup_.retries, [&] {
    return SendFinalReport(record_, input, delivery_, &outcome.status);
  });
  outcome.delivered = retries.delivered;
  outcome.attempts = retries.attempts;
  return outcome;
}

void ReportSession::MarkStarted() { record_.MarkStarted(); }
void ReportSession::DownloadStarted() { record_.DownloadStarted(); }

void ReportSession::UpdateProgress(int32_t percent, uint64_t speed, uint64_t average_speed, bool using_cdn) {
  record_.UpdateProgress(percent, speed, average_speed, using_cdn);
}

void ReportSession::DownloadFinished(const IDownloader& engine) { record_.DownloadFinished(ReadDownloadResult(engine)); }
void ReportSession::DownloadFinished(const DownloadResultRecord& result) { record_.DownloadFinished(result); }
void ReportSession::InstallStarted() { record_.InstallStarted(); }

void ReportSession::InstallFinished(bool success, int32_t error_code, const std::string& error_text,
                                    bool thank_you_shown) {
  record_.InstallFinished(success, error_code, error_text, thank_you_shown);
}

std::string ReportSession::TokenId() const { return KeptTokenId(); }
