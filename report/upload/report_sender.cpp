/*
 * Makes one attempt at a start or final report, and repeats attempts on request. Both senders
 * fetch the user document, build the report object through a callback and hand the merged text to
 * PostReport; the final one may add a diagnostics archive. SendWithRetries knows nothing of
 * reports: it just calls the function it is given.
 */
#include "report/upload/report_sender.h"

#include <thread>

#include "common/log/debug_settings.h"
#include "common/system/known_folders.h"
#include "report/archive/diagnostics_archive.h"
#include "report/files/atomic_file.h"
#include "report/record/statistics_keys.h"
#include "report/upload/report_document.h"

const char kReportIndex[] = "common_soft_install";

namespace {

bool KeepLogs(const ReportDelivery& delivery) {
  return delivery.keep_logs ? delivery.keep_logs() : DebugSettings::TokenFromCookies();
}

std::wstring TempFolderOf(const ReportDelivery& delivery) {
  return delivery.temp_folder.empty() ? TempFolder() : delivery.temp_folder;
}

// The user document is fetched before the install object is built: the fetch
// sets the record's cookie-token flag, and the start object waits for the
// token checker meanwhile.
std::string ReportDocument(InstallReport& report, const ReportDelivery& delivery,
                           const std::function<JsonPtr()>& build_install_object) {
  const std::string user_document = FetchUserDocument(report, delivery.token);
  JsonPtr install_object = build_install_object();
  return BuildReportDocument(user_document, report.BuildUserObject(report.Setup().account, std::string()),
                             report.BuildAppObject(), std::move(install_object));
}

}  // namespace

bool SendStartReport(InstallReport& report, const ReportDelivery& delivery) {
  report.MarkStartReportTime();
  const std::string document =
      ReportDocument(report, delivery, [&] { return report.BuildStartObject(delivery.cookie_wait); });
  return PostReport(report.Setup().endpoint, kReportIndex, document, std::string(), std::wstring(), delivery.post);
}

bool SendFinalReport(InstallReport& report, const FinalReportRecord& record, const ReportDelivery& delivery,
                     std::string* status_sent) {
  const std::string status = report.PrepareFinalReport(record);
  if (status_sent != nullptr) *status_sent = status;
  const std::string document = ReportDocument(report, delivery, [&] { return report.BuildFinalObject(record); });
  // Read once per attempt, so that attaching the archive and keeping it follow the same answer.
  const bool keep_logs = KeepLogs(delivery);
  const bool failed = status == stats_key::kStatusInstallFail || status == stats_key::kStatusDownloadFail;
  if (!failed && !keep_logs) {
    // The status is passed as upload type, but PostReport leaves it out when there is no file.
    return PostReport(report.Setup().endpoint, kReportIndex, document, status, std::wstring(), delivery.post);
  }
  const InstallReportSetup& setup = report.Setup();
  const std::wstring archive = BuildDiagnosticsArchive(setup.log_path, setup.setup_log_path, TempFolderOf(delivery));
  const bool delivered = PostReport(report.Setup().endpoint, kReportIndex, document, status, archive, delivery.post);
  // Deleted even when delivery failed: the next call of this function builds a new archive.
  if (!keep_logs) RemoveFileIfPresent(archive);
  return delivered;
}

RetryOutcome SendWithRetries(const RetryPolicy& policy, const std::function<bool()>& send,
                             const std::function<bool()>& stop) {
  RetryOutcome outcome;
  // With attempts at 0 or below, `send` is not called and the outcome stays {false, 0}.
  while (outcome.attempts < policy.attempts) {
    if (outcome.attempts > 0) {
      // The default policy gives at most 9 pauses for 10 attempts, 4.5 s besides the sends. `stop`
      // is asked after the pause, so a request made during it prevents the next send.
      std::this_thread::sleep_for(policy.pause);
      if (stop && stop()) break;
    }
    ++outcome.attempts;
    if (send()) {
      outcome.delivered = true;
      break;
    }
  }
  return outcome;
}
