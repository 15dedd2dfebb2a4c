// The setup window's registration with Windows after a local package was
// unpacked (shortcuts, icon refresh, the product's install step, the
// Uninstall entry), and its uninstall mode: a confirmation, then the removal
// on a worker thread with its progress on the working page.
#include <ctime>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/config/product_config_access.h"
#include "app/finish/product_install_step_win.h"
#include "app/register/com_scope_win.h"
#include "app/register/install_identifier.h"
#include "app/register/product_uninstall_win.h"
#include "app/register/shell_icons_win.h"
#include "app/register/shell_links_win.h"
#include "app/register/uninstall_entry.h"
#include "app/register/uninstall_entry_win.h"
#include "app/shell/module_resources_win.h"
#include "app/shell/setup_dlg_win.h"
#include "app/system/earlier_install.h"
#include "app/system/uninstall_key.h"
#include "common/log/ilog.h"
#include "common/text/text_convert.h"
#include "resources/resource_ids.h"
#include "ui/dialogs/message_boxes_win.h"

namespace {

constexpr int kIconRefreshes = 3;

// The uninstall mode's progress, handed to the window through callbacks.
class CallbackUninstallProgress : public IUninstallProgress {
 public:
  using ProgressCall = std::function<void(int, const std::wstring&)>;
  using FinishedCall = std::function<void(const std::wstring&, const std::wstring&)>;
  CallbackUninstallProgress(ProgressCall progress, FinishedCall finished)
      : progress_(std::move(progress)), finished_(std::move(finished)) {}
  void ShowUninstallProgress(int percent, const std::wstring& text) override { progress_(percent, text); }
  void ShowUninstallFinished(const std::wstring& text, const std::wstring& button_text) override {
    finished_(text, button_text);
  }

 private:
  ProgressCall progress_;
  FinishedCall finished_;
};

// The folder the uninstall mode removes: the folder of the window's
// installer path (a file in the install folder), else the location an
// earlier installation registered.
std::wstring UninstallFolder(const std::wstring& installer_path) {
  if (!installer_path.empty()) return FsPath(installer_path).parent_path().wstring();
  return AnsiToWide(FindOldInstallLocation());
}

}  // namespace

void SetupDlg::RegisterProduct(bool new_install, bool companion) {
  const bool x64 = install_info_.is_x64_build;
  ShortcutPlan plan;
  plan.install_folder = install_path_;
  plan.executable_name = x64 ? GetMainExeNameX64W() : GetMainExeNameW();
  plan.shortcut_name = AnsiToWide(ProductNameForShell(GetProductName(), GetPlatformClass(), x64));
  plan.home_page = GetHomeUrlW() + AnsiToWide(version_text_);

  // Shell links are COM objects of this (install) thread's apartment.
  ScopedComApartment apartment;
  LogPrintf("Create Icons for %s", x64 ? "x64" : "x86");
  ShortcutChoices choices;
  choices.auto_install = options_.AutoInstall() != 0;
  choices.cfg_flag = cfg_flag_;
  choices.desktop_box_checked = desktop_box_ != nullptr && desktop_box_->IsChecked() != 0;
  choices.create_icons = options_.CreateIcons() != 0;
  choices.store_source = store_source_;
  ApplyShortcutChoices(choices, &plan);

  RemoveOldShortcuts(plan.shortcut_name);
  CreateShortcuts(plan, LocalisedShortcutTexts());
  for (int refresh = 0; refresh < kIconRefreshes; ++refresh) RefreshShellIcons();
  LogPrintf("Refresh Icons Finish.");

  install_identifier_ = NewInstallIdentifier(static_cast<unsigned>(std::time(nullptr)));
  const bool thank_you_shown = !store_source_ && ShowFinishWebPage(new_install, companion) != 0;
  LogPrintf("New : %d\n", new_install ? 1 : 0);
  RecordInstallFinished(true, thank_you_shown);

  InstallStepSwitchInput switches;
  switches.auto_install = options_.AutoInstall() != 0;
  switches.add_plan = options_.AddPlan() != 0;
  switches.join_checked = join_box_ != nullptr && join_box_->IsChecked() != 0;
  switches.installation_id = install_identifier_;
  switches.new_install = new_install;
  switches.app_source = app_source_;
  switches.option = option_text_;
  switches.source = source_text_;
  switches.download_seconds = download_seconds_;
  bool restart = false;
  RunProductInstallStep(install_path_, plan.executable_name, switches, &restart);
  restart_needed_ = restart;

  UninstallEntryInput entry = UninstallEntryInputFromConfig();
  entry.install_folder = WideToAnsi(install_path_);
  entry.version_text = LoadTextResource(x64 ? IDR_VERSION_TEXT_X64 : IDR_VERSION_TEXT, L"TXT").value_or(std::string());
  entry.source = WideToAnsi(options_.Source());
  entry.auto_install = options_.AutoInstall() != 0;
  entry.cfg_flag = cfg_flag_;
  WriteUninstallEntry(entry, UninstallKeyName());
}

void SetupDlg::StartUninstallMode() {
  if (uninstall_mode_ || page_ != kPageOptions) return;  // one removal per window, never beside an install
  if (options_.AutoInstall() == 0) {
    bool remove_configuration = false;
    if (!AskUninstall(GetWindow(), &remove_configuration)) return;
    keep_personal_configurations_ = !remove_configuration;
  }
  uninstall_mode_ = true;
  KillTimer(GetWindow(), 1);  // the install countdown
  countdown_.Stop();
  install_progress_ = 0;
  download_done_ = true;  // the working page shows the percentage, not download figures
  SetPage(kPageWorking);
  animation_mode_ = kAnimationInstalling;
  uninstall_thread_ = std::thread([this] { RunUninstallMode(); });
}

void SetupDlg::RunUninstallMode() {
  const std::wstring folder = UninstallFolder(installer_path_);
  CallbackUninstallProgress progress(
      [this](int percent, const std::wstring&) { install_progress_ = percent * 10; },
      [this](const std::wstring&, const std::wstring& button_text) {
        animation_mode_ = kAnimationDone;
        if (page_ != kPageFinished) SetPage(kPageFinished);
        install_button_->SetText(button_text);
      });
  // Removing shortcuts makes COM calls on this thread.
  ScopedComApartment apartment;
  bool restart = false;
  UninstallWork(UninstallJobFromConfig(folder, keep_personal_configurations_), &progress, &restart);
  restart_needed_ = restart;
  if (options_.AutoInstall() != 0) CloseWindowWithReason("silent");
}
