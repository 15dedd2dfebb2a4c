// The local package mode of the install thread: when the run options name a
// package, the window installs it in-process (unpacking its archive into the
// install folder) and registers the product itself instead of downloading
// and running the full installer.
#include "app/config/product_config_access.h"
#include "app/package/package_installer.h"
#include "app/register/locked_files_win.h"
#include "app/shell/setup_dlg_win.h"
#include "app/system/earlier_install.h"
#include "app/system/product_processes.h"
#include "app/system/setup_folders.h"
#include "common/log/ilog.h"
#include "common/text/text_convert.h"

int SetupDlg::InstallPackage(const std::wstring& install_folder, const std::wstring& package_path) {
  PackageInstallRequest request;
  request.install_folder = install_folder;
  request.package_path = package_path;
  request.program_files = ProgramFilesFolder(L"", false, install_info_.is_x64_build);
  request.write_uninstaller = true;
  const PackageInstallOutcome outcome =
      InstallPackageFile(request, [this](int code, int value) { ReportInstallProgress(code, value); });
  if (outcome.result < 0) package_error_ = outcome.package_error;
  return outcome.result;
}

void SetupDlg::DoInstallPackage() {
  // Nothing is downloaded: the working page shows the installing animation
  // with the unpacking percentage from the start, not an empty download ring.
  download_done_ = true;
  animation_mode_ = kAnimationInstalling;
  RecordInstallerStarted();
  LogPrintf("Do Install File : %s", WideToAnsi(installer_path_).c_str());
  EndProductProcesses(install_path_);
  LogPrintf("Install Path : %s", WideToAnsi(install_path_).c_str());
  const bool companion = IsCompanionInstalled();
  const bool new_install = IsNewInstall(install_path_);
  EndProductProcesses(install_path_);
  LogPrintf("Begin depack file.\n");
  bool restart_needed = false;
  if (MoveLockedFilesAside(install_path_, GetExtraProcessesToClose(), &restart_needed)) {
    LogPrintf("process Before Install Error.\n");
  }
  restart_needed_ = restart_needed;

  const int result = InstallPackage(install_path_, installer_path_);
  LogPrintf("Install File Result %0X", static_cast<unsigned>(result));
  if (result < 0) {
    LogPrintf("Install File FAILED error code = %0X, last error = %d.\n", static_cast<unsigned>(result),
              package_error_.load());
    SetPage(kPageFinished);
    RecordInstallFinished(false, false);
    return;
  }
  install_progress_ = 1000;
  RegisterProduct(new_install, companion);
  LogPrintf("UpdateCtrlStatus(AfterInstall)");
  SetPage(kPageFinished);
  animation_mode_ = kAnimationDone;
  SetPage(kPageFinished);
  LogPrintf("Finish(AfterInstall)");
  // RegisterProduct has recorded the finished installation with whether the
  // thank-you page opened; a second record here would overwrite that.
  marks_.installation_done = true;
  FinishPackageInstall();
}

// What follows a successful package installation: an automatic install
// closes the window by itself, a user's install starts the product when the
// box asks for it and otherwise stays on the finished page.
void SetupDlg::FinishPackageInstall() {
  if (options_.AutoInstall() != 0) {
    marks_.product_start = false;
    if (options_.RunAppAfterAutoInstall() != 0) RunProduct(" --installmode --runapp");
    CloseWindowWithReason("silent");
    return;
  }
  StartProductIfAsked("auto_run_app");
}
