// The setup window's side of the statistics: what the install flow records
// and the exit report sent when the window closes.
#include "app/shell/setup_dlg_win.h"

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
