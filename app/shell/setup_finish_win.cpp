// What the setup window does around the installation itself: the checks
// before it starts, the folder picker, the two links of the options page,
// the thank-you page and the start of the installed product.
#include "app/config/product_config_access.h"
#include "app/finish/product_switches.h"
#include "app/finish/tracking_query.h"
#include "app/install/install_folder.h"
#include "app/shell/setup_dlg_win.h"
#include "app/system/disk_space.h"
#include "app/system/earlier_install.h"
#include "app/system/folder_tree.h"
#include "app/system/folder_browse_win.h"
#include "app/system/user_session_win.h"
#include "app/system/install_registry.h"
#include "app/system/shell_launch_win.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include "common/system/windows_facts.h"
#include "common/text/text_convert.h"
#include "report/identity/machine_id.h"
#include "ui/dialogs/message_boxes_win.h"
#include "ui/text/localisation.h"
#include "ui/text/text_key.h"

namespace {

constexpr int kPathBoxLimit = 520;

}  // namespace

bool SetupDlg::RunPreInstallChecks() {
  const std::wstring title = ProductNameW();
  const std::wstring ok = GetString(text_key::kOk);
  if (install_info_.is_x64_build && !Is64BitWindows()) {
    LogPrintf("OnBtnInstall(MySkinMessagxBox)");
    ShowMessageBox(GetWindow(), title, GetString(text_key::kNeeds64BitSystem), ok);
    return false;
  }
  if (!IsRunningWindowsSupported()) {
    LogPrintf("OnBtnInstall(MySkinMessagxBox)");
    ShowMessageBox(GetWindow(), title, GetString(text_key::kSystemUnsupported), ok);
    return false;
  }
  std::wstring folder = install_path_;
  if (options_.AutoInstall() == 0 && path_edit_ != nullptr) {
    wchar_t text[kPathBoxLimit + 1] = {};
    GetWindowTextW(path_edit_, text, kPathBoxLimit);
    folder = text;
  }
  const std::wstring previous = install_path_;
  install_path_ = folder;
  const long long free_megabytes = FreeSpaceMegabytes(folder);
  LogPrintf("FreeSpace Info : %lld MB in %s .", free_megabytes, WideToAnsi(DriveRootOf(folder)).c_str());
  if (free_megabytes <= 0) {
    ShowMessageBox(GetWindow(), title, GetString(text_key::kNotEnoughSpace), ok);
    return false;
  }
  if (folder != previous) marks_.path_changed = true;
  return true;
}

void SetupDlg::OnBtnBrower() {
  LogPrintf("OnBtnBrower() path = %s", WideToAnsi(install_path_).c_str());
  // The picker is modal to the window: while it is open, Install and Close
  // cannot run under it. It opens on the current folder, which must exist
  // for that.
  if (GetFileAttributesW(install_path_.c_str()) == INVALID_FILE_ATTRIBUTES) MakeFolderPath(install_path_);
  const std::optional<std::wstring> chosen =
      BrowseForInstallFolder(GetWindow(), install_path_, GetString(text_key::kSelectFolder));
  if (!chosen) {
    LogPrintf("OnBtnBrower()NULL == idl, error = %p", reinterpret_cast<void*>(static_cast<uintptr_t>(GetLastError())));
    return;
  }
  install_path_ = BrowsedInstallFolder(*chosen, AnsiToWide(install_info_.display_name));
  if (path_edit_ != nullptr) SetWindowTextW(path_edit_, install_path_.c_str());
}

std::string SetupDlg::AppendTrackingQueries(std::string url, bool popup, CampaignPageType page_type) const {
  url = AppendClientQuery(url, GetMachineId(), AccountText(), UserToken());
  CampaignQuery campaign;
  campaign.company = GetCompanyName();
  campaign.product_key = GetProductKey();
  campaign.is_x64_build = install_info_.is_x64_build;
  campaign.popup = popup;
  campaign.page_type = page_type;
  campaign.version_text = version_text_;
  url = AppendCampaignQuery(url, campaign);
  return AppendAppSourceQuery(url, app_source_);
}

void SetupDlg::OpenLink(const std::string& base_url) {
  const std::string url = AppendTrackingQueries(base_url + version_text_, false, CampaignPageType::kNone);
  OpenWebPage(url);
}

int SetupDlg::ShowFinishWebPage(bool new_install, bool companion) {
  if (options_.ShowThankYouPage() == 0) return 0;
  LogPrintf("ShowFinishWebPage bNewFlag(%d)", new_install ? 1 : 0);
  if (!new_install) return 0;
  const bool x64 = install_info_.is_x64_build;
  std::string url = companion ? (x64 ? GetThankYouUrlCompanionX64() : GetThankYouUrlCompanion())
                              : (x64 ? GetThankYouUrlX64() : GetThankYouUrl());
  url += version_text_;
  LogPrintf("ShowFinishWebPage : bNewFlag.\n");
  url = AppendTrackingQueries(url, true, companion ? CampaignPageType::kInstallOld : CampaignPageType::kThankYou);
  LogPrintf("thankyou url: %s\n", TrackedUrlForLog(url).c_str());  // the user token stays out of the log
  const int result = static_cast<int>(OpenWebPage(url));
  marks_.last_shell_execute = result;
  LogPrintf("ShellExecute return : %d\n", result);
  return 1;
}

bool SetupDlg::IsCompanionInstalled() const {
  const std::string key = GetCompanionProductKeyName();
  if (key.empty()) return false;
  for (const std::string& name : {key, key + "(x64)", key + " (x64)"}) {
    if (!ReadInstallLocation(name).empty()) return true;
  }
  return false;
}

void SetupDlg::RunProduct(const std::string& switches) {
  const std::wstring exe =
      PathJoin(attempt_install_path_, install_info_.is_x64_build ? GetMainExeNameX64W() : GetMainExeNameW());
  const std::wstring all_switches = ProductSwitches(AnsiToWide(switches), option_text_, source_text_);
  // With administrator rights the launch goes through the desktop user's
  // token and the command line is the quoted executable and the switches;
  // without, it is a plain "open" of the executable with the switches.
  LaunchAsDesktopUser(exe, all_switches, L"", SW_SHOWNORMAL);
  LogPrintf("Run Kel!!! %s  - %s \n", WideToAnsi(exe).c_str(), WideToAnsi(all_switches).c_str());
  LogPrintf("Finish and Close Setup!");
}
