// The setup window's side of the statistics: what the install flow records
// and the exit report sent when the window closes.
#include "app/options/install_type.h"
#include "app/shell/setup_dlg_win.h"
#include "common/log/ilog.h"

void SetupDlg::PrepareStatistics() {
  const int install_type = DetectInstallType(install_info_.is_x64_build);
  LogPrintf("Install type %s.\n", InstallTypeName(install_type));
}

bool SetupDlg::UserTokenWorkerDone() const { return true; }

void SetupDlg::SendExitReport() {}

void SetupDlg::RecordInstallationStarted() {}

void SetupDlg::RecordDownloadStarted() {}

void SetupDlg::RecordDownloadFinished(const IDownloader&) {}

void SetupDlg::RecordInstallerStarted() {}

void SetupDlg::RecordInstallFinished(bool) {}

void SetupDlg::RecordDownloadFigures(const DownloadPageFigures&) {}

std::string SetupDlg::AccountText() const { return std::string(); }

std::string SetupDlg::UserToken() const { return std::string(); }
