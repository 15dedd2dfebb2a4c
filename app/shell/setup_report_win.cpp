// The setup window's side of the statistics: the reporting session made at
// initialisation, what the install flow records, and the exit report sent
// when the window closes.
#include "app/config/deployment.h"
#include "app/config/product_config_access.h"
#include "app/options/install_type.h"
#include "app/shell/setup_dlg_win.h"
#include "app/system/product_folders.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include "package/package_error.h"
#include "report/session/report_session.h"
#include "report/token/token_cache.h"
#include "ui/text/localisation.h"

void SetupDlg::PrepareStatistics() {
  const int install_type = DetectInstallType(install_info_.is_x64_build);
  LogPrintf("Install type %s.\n", InstallTypeName(install_type));

  ReportSessionSetup setup;
  InstallReportSetup& record = setup.record;
  record.endpoint = GetStatsUrl();
  record.product_key = GetProductKey();
  record.option = option_text_;
  record.source = source_text_;
  record.log_path = PathJoin(PathJoin(ProductDocFolder(), L"Log"), L"installEx.log");
  // The archive of a failed run carries the log this run writes.
  record.setup_log_path = ILog::Instance().Path();
  record.version_text = version_text_;
  record.product_name = GetProductName();
  record.web_domain = GetWebDomain();
  record.product_id = install_info_.is_x64_build ? GetProductIdX64() : GetProductId();
  // No account is registered by this product's setup; the key stays empty.
  record.account = AccountText();
  record.install_type = InstallTypeName(install_type);
  record.x64_build = install_info_.is_x64_build;
  record.auto_install = options_.AutoInstall() != 0;
  record.app_source = app_source_;
  record.interface_language = GetLanguageCode();
  FillSystemFacts(&record);
  setup.token.service_url = CurrentDeployment().user_profile_url;
  setup.token.test_service_url = CurrentDeployment().user_profile_test_url;
  // The maker's programs share the user-token cache in the user's own
  // application data; the current folder (usually Downloads) is never read.
  setup.token.cache_folder = MakerTokenCacheFolder(GetCompanyNameW());
  setup.install_folder = install_path_;
  report_session_ = std::make_unique<ReportSession>(std::move(setup));
  report_session_->StartStartReport();
}

void SetupDlg::SendExitReport() {
  if (!report_session_) return;
  FinalReportRecord exit;
  exit.auto_install = marks_.countdown_started;
  exit.auto_run_app = marks_.product_start;
  // The finished page's start counts only when the product was not already
  // started right after the installation.
  exit.run_app = marks_.finished_page_start && !marks_.product_start;
  exit.change_install_path = marks_.path_changed;
  exit.add_plan = marks_.join_checked;
  exit.create_desktop = marks_.desktop_checked;
  exit.shellexe_return = marks_.last_shell_execute;
  {
    std::lock_guard<std::mutex> lock(close_reason_mutex_);
    exit.close_way = close_reason_;
  }
  exit.uac_info_present = marks_.launch_attempted;
  exit.uac_contine = marks_.launch_started;
  exit.uac_show = marks_.launch_returned;
  exit.uac_dlg_contine = marks_.launch_continued;
  exit.uac_dlg_show = marks_.launch_refused;
  const ReportSession::ExitReportOutcome outcome = report_session_->RunExitReport(exit);
  LogPrintf("Exit report %s after %d attempt(s).\n", outcome.delivered ? "delivered" : "not delivered",
            outcome.attempts);
}

void SetupDlg::RecordInstallationStarted() {
  if (report_session_) report_session_->MarkStarted();
}

void SetupDlg::RecordDownloadStarted() {
  if (report_session_) report_session_->DownloadStarted();
}

void SetupDlg::RecordDownloadFinished(const IDownloader& engine) {
  if (report_session_) report_session_->DownloadFinished(engine);
}

void SetupDlg::RecordInstallerStarted() {
  if (report_session_) report_session_->InstallStarted();
}

void SetupDlg::RecordInstallFinished(bool succeeded, bool thank_you_shown) {
  if (!report_session_) return;
  // A failed package names its own error; a failed installer run has none.
  const int package_error = package_error_;
  std::string error_text;
  if (!succeeded) error_text = package_error != 0 ? PackageErrorName(package_error) : "InstallFileError";
  report_session_->InstallFinished(succeeded, package_error, error_text, thank_you_shown);
}

void SetupDlg::RecordDownloadFigures(const DownloadPageFigures& figures) {
  if (!report_session_) return;
  report_session_->UpdateProgress(figures.statistics_percentage, figures.rate, figures.average_speed, using_cdn_);
}

std::string SetupDlg::AccountText() const { return std::string(); }

std::string SetupDlg::UserToken() const { return report_session_ ? report_session_->TokenId() : std::string(); }
