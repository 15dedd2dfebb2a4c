// The install thread: downloads the product's full installer with the
// download engine, runs it elevated and silently, and follows its progress
// through the shared progress page.
#include <chrono>

#include "app/config/deployment.h"
#include "app/config/product_config_access.h"
#include "app/install/download_target.h"
#include "app/install/injected_faults.h"
#include "app/install/installer_command_line.h"
#include "app/install/progress_channel.h"
#include "app/options/app_source.h"
#include "app/shell/module_resources_win.h"
#include "app/shell/setup_dlg_win.h"
#include "app/system/earlier_install.h"
#include "app/system/folder_tree.h"
#include "app/system/held_file.h"
#include "app/system/shell_launch_win.h"
#include "app/system/product_folders.h"
#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "common/text/text_convert.h"
#include "download/manifest/manifest_loader.h"
#include "download/mirrors/probing_mirror_selector.h"
#include "ui/dialogs/message_box_layout.h"
#include "ui/dialogs/message_boxes_win.h"
#include "ui/text/localisation.h"
#include "ui/text/placeholder.h"
#include "ui/text/text_key.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(1000);
constexpr auto kAfterDownloadPause = std::chrono::milliseconds(2000);
constexpr auto kBeforeInstallerPause = std::chrono::milliseconds(1000);
constexpr DWORD kInstallerWaitSliceMs = 500;
constexpr int kManifestId = 501;
constexpr int kManifestIdX64 = 502;

// The manifest built into the program (resource type "XML"); empty when
// there is none.
std::string LoadManifestResource(bool x64_build) {
  return LoadTextResource(x64_build ? kManifestIdX64 : kManifestId, L"XML").value_or(std::string());
}

DownloaderSettings EngineSettings() {
  const Deployment& deployment = CurrentDeployment();
  DownloaderSettings settings;
  settings.cdn_markers.assign(deployment.cdn_markers.begin(), deployment.cdn_markers.end());
  settings.cdn_label = deployment.cdn_label;
  CdnIdentity cdn;
  cdn.markers = settings.cdn_markers;
  cdn.label = settings.cdn_label;
  settings.mirror_selector = std::make_shared<ProbingMirrorSelector>(cdn);
  return settings;
}

// Holds the installer the engine has verified and checks it once more
// through the hold: the engine let go of the file when it ended, and from
// here until the installer's start nobody may change it.
HeldCheckResult HoldDownloadedInstaller(const std::wstring& path, const std::string& manifest, HeldFile* held) {
  const std::optional<std::string> digest = ManifestFileDigest(manifest);
  if (!digest) {
    HeldCheckResult result;
    result.check = HeldCheck::Differs;
    return result;
  }
  return HoldMatchingFile(path, *digest, held);
}

void LogHoldFailure(const HeldCheckResult& hold) {
  switch (hold.check) {
    case HeldCheck::CannotHold:
      LogPrintf("Install File Check FAILED : cannot hold the installer, last error = %d.\n", hold.system_error);
      break;
    case HeldCheck::Unreadable:
      LogPrintf("Install File Check FAILED : cannot read the held installer.\n");
      break;
    case HeldCheck::Differs:
      if (hold.digest.empty()) {
        LogPrintf("Install File Check FAILED : the manifest gives no MD5 of the installer.\n");
      } else {
        LogPrintf("Install File Check FAILED : the installer changed after its download (MD5 %s).\n",
                  hold.digest.c_str());
      }
      break;
    case HeldCheck::Matches:
      break;
  }
}

// The elevated start of the installer, unless a test deployment's fault
// stands in for it (the failure the system would report, as the system
// reports it).
ElevatedRun StartElevated(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
  if (const std::optional<unsigned long> error = RunFaults().TakeElevationError()) {
    LogPrintf("Injected fault: the elevated start fails with error %lu.\n", *error);
    ElevatedRun refused;
    refused.last_error = *error;
    return refused;
  }
  return RunElevated(file, parameters, SW_HIDE, folder);
}

}  // namespace

void SetupDlg::StartInstallThread() {
  // One install flow runs at a time: Install is hidden while page 1 shows,
  // so the thread of an earlier attempt has ended or is about to.
  if (install_thread_.joinable()) install_thread_.join();
  // The attempt installs into the folder the checks have just passed, even
  // if the window's own path changed later.
  attempt_install_path_ = install_path_;
  install_thread_ = std::thread([this] { DoInstall(); });
}

std::shared_ptr<IDownloader> SetupDlg::CurrentEngine() const {
  std::lock_guard<std::mutex> lock(engine_mutex_);
  return engine_;
}

void SetupDlg::RetireEngine() {
  std::shared_ptr<IDownloader> engine;
  {
    std::lock_guard<std::mutex> lock(engine_mutex_);
    engine.swap(engine_);
  }
  // Dropped here, outside the lock. When this was the last reference the
  // engine's deleter takes over at once; otherwise the install thread or the
  // paint thread lets go of it soon (the install thread right after the
  // download, or within a poll once the window closes).
}

bool SetupDlg::MakeEngine() {
  std::unique_ptr<IDownloader> created;
  if (RunFaults().TakeEngineFailure() || CreateDownloader(EngineSettings(), &created) != kS_OK || !created) {
    return false;
  }
  // Whichever thread lets go of the engine last, its destructor (which waits
  // for the engine's workers) runs on a thread of its own: never on the
  // window thread, never inside one of the engine's threads. Nothing waits
  // for the last reference to go.
  std::shared_ptr<IDownloader> engine(created.release(), [this](IDownloader* raw) { DeleteEngineOffThread(raw); });
  engine->SetEventCallback([this](int32_t code, int32_t value, int32_t total) {
    return OnEngineEvent(code, value, total);
  });
  std::lock_guard<std::mutex> lock(engine_mutex_);
  engine_ = std::move(engine);
  return true;
}

void SetupDlg::DeleteEngineOffThread(IDownloader* engine) {
  std::lock_guard<std::mutex> lock(retired_mutex_);
  retired_engines_.emplace_back([engine] {
    engine->Stop();
    delete engine;
  });
}

int SetupDlg::OnEngineEvent(int32_t code, int32_t value, int32_t total) {
  switch (static_cast<DownloadEvent>(code)) {
    case DownloadEvent::Progress: {
      const uint32_t done = static_cast<uint32_t>(value);
      const uint32_t size = static_cast<uint32_t>(total);
      const int percent = size != 0 ? static_cast<int>(static_cast<double>(done) * 100.0 / size) : 0;
      download_percent_ = percent;
      char text[64];
      snprintf(text, sizeof text, "Current Download Pos : %d.\n", percent);
      OutputDebugStringA(text);
      break;
    }
    case DownloadEvent::Failed:
      marks_.download_ended = true;
      break;
    case DownloadEvent::Finished:
      download_done_ = true;
      marks_.download_ended = true;
      if (total == 1) marks_.nothing_downloaded = true;
      break;
    default:
      break;
  }
  return 1;
}

void SetupDlg::DoInstall() {
  // A package named by the run options is installed in-process.
  if (!installer_path_.empty()) {
    DoInstallPackage();
    return;
  }
  RecordInstallationStarted();
  const DownloadTarget target = PrepareDownloadTarget(version_text_);
  RetireEngine();
  if (!MakeEngine()) {
    LogPrintf("SetupDlg::DoInstall pDownload = NULL.\n");
    // Nothing runs that could still end the attempt: the user gets Try Again.
    SetPage(kPageFailed);
    return;
  }
  RecordDownloadStarted();
  marks_.download_ended = false;
  marks_.nothing_downloaded = false;
  download_done_ = false;
  download_percent_ = 0;

  const std::string manifest = LoadManifestResource(install_info_.is_x64_build);
  if (manifest.empty()) {
    SetPage(kPageFailed);
    return;
  }
  if (!target.Usable()) {
    LogPrintf("Download target unusable: %s\n", target.problem.c_str());
    SetPage(kPageFailed);
    return;
  }
  // Held from its check until the installer has started (RunInstaller ends
  // the hold then); released at the latest when this flow ends.
  HeldFile installer;
  if (RunDownload(target, manifest, &installer)) RunInstaller(&installer);
}

// Steps of the online flow from the engine's start to the page it ends on;
// true when the verified installer is ready to run, held in `installer`.
bool SetupDlg::RunDownload(const DownloadTarget& target, const std::string& manifest, HeldFile* installer) {
  std::shared_ptr<IDownloader> engine = CurrentEngine();
  if (!engine) return false;
  // The page's average speed counts from the same clock.
  const uint32_t start = TickCountMs();
  download_start_tick_ = start;
  engine->DownloadFromConfigData(manifest.data(), manifest.size(), target.path);
  while (!closing_) {
    if (!engine->IsRunning() && marks_.download_ended) break;
    using_cdn_ = engine->IsUsingCdn();
    std::this_thread::sleep_for(kPollInterval);
  }
  if (closing_) return false;  // the exit work stops and deletes the engine
  // Held at once, before the result is logged and before the pauses below:
  // a file swapped after this point is refused by the hold, and one swapped
  // before it fails the check made through the hold.
  HeldCheckResult hold;
  if (engine->GetState() == DownloadState::Finished) hold = HoldDownloadedInstaller(target.path, manifest, installer);
  int seconds = static_cast<int>((TickCountMs() - start) / 1000);
  std::this_thread::sleep_for(kAfterDownloadPause);
  if (marks_.nothing_downloaded) seconds = 1;
  download_seconds_ = seconds;

  const DownloadState state = engine->GetState();
  LogPrintf("Download Finish Result : %s(%d).\n", state == DownloadState::Finished ? "succeed" : "failed",
            static_cast<int>(state));
  RecordDownloadFinished(*engine);
  using_cdn_ = engine->IsUsingCdn();
  engine->Stop();
  engine.reset();
  RetireEngine();
  DeleteFileW((target.path + L".cfg").c_str());

  if (state == DownloadState::Finished && hold.check == HeldCheck::Matches) {
    LogPrintf("Begin install...\n");
    installer_path_ = target.path;
    SetPage(kPageWorking);
    animation_mode_ = kAnimationInstalling;
    std::this_thread::sleep_for(kBeforeInstallerPause);
    return true;
  }
  if (state == DownloadState::Finished) LogHoldFailure(hold);
  installer->Release();
  if (state == DownloadState::ConfigError) {
    LogPrintf("Download Failed. App need update.\n");
    const std::wstring text =
        ReplaceEvery(GetString(text_key::kInstallerOutOfDate), kTableWebAddress, GetDisplayDomainW());
    MessageBoxW(nullptr, text.c_str(), L"ERROR", MB_OK);
  } else {
    LogPrintf("Download Failed. Show retry.\n");
  }
  SetPage(kPageFailed);
  return false;
}

void SetupDlg::RunInstaller(HeldFile* installer) {
  const bool companion = IsCompanionInstalled();
  const bool new_install = IsNewInstall(attempt_install_path_);
  const std::wstring page_name = ProgressPageName(install_info_.product_name);
  bool created_page = false;
  {
    std::lock_guard<std::mutex> lock(progress_page_mutex_);
    created_page = progress_page_.Create(page_name);
  }

  // The setup file's name is read once more: a renamed file sets the option
  // and source of the installer's command line.
  const OptionAndSource texts = ApplySetupFileName(RunningSetupBaseName(), OptionAndSource{option_text_, source_text_});
  option_text_ = texts.option;
  source_text_ = texts.source;
  LogPrintf("Option: %s.\n", option_text_.c_str());
  LogPrintf("Source: %s.\n", source_text_.c_str());
  InstallerCommandLineInput input;
  input.page_name = page_name;
  input.desktop_shortcut = desktop_box_ != nullptr && desktop_box_->IsChecked() != 0;
  input.install_folder = attempt_install_path_;
  input.option = option_text_;
  input.source = source_text_;
  const std::wstring parameters = BuildInstallerCommandLine(input);
  // The installer runs as administrator: its current folder is one that only
  // administrators can write, not the Downloads folder it came from, where
  // any program of the user could leave files for it to pick up.
  const std::wstring working_folder = SystemFolder();

  for (;;) {
    RecordInstallerStarted();
    marks_.launch_attempted = true;
    ElevatedRun run = StartElevated(installer_path_, parameters, working_folder);
    marks_.launch_returned = true;
    if (run.started) {
      // The system has opened the image it runs: the hold has done its work.
      // While the user thinks over a refused prompt it stays.
      installer->Release();
      marks_.launch_started = true;
      if (run.instance > 32 && run.process.valid()) {
        SendMessageW(GetWindow(), kProgressTimerMessage, 1, 0);
        // Waited for in slices, so that closing the window never waits for
        // the installer; the installer then goes on by itself. A plain wait:
        // WaitProcess ends a process that outlives its timeout, which would
        // cut the installer off after the first slice.
        while (!closing_ && WaitForSingleObject(run.process.get(), kInstallerWaitSliceMs) == WAIT_TIMEOUT) {
        }
        SendMessageW(GetWindow(), kProgressTimerMessage, 0, 0);
        if (closing_) return;
      }
      FinishInstallerRun(new_install, companion, created_page);
      return;
    }
    if (!run.Cancelled()) {
      LogPrintf("Install File FAILED error code = %0X, last error = %d.\n", static_cast<unsigned>(run.instance),
                package_error_.load());
      EndFailedInstallerStart(run, created_page);
      return;
    }
    marks_.launch_refused = true;
    marks_.launch_started = false;
    if (SendMessageW(GetWindow(), kAskContinueMessage, 0, 0) != 0) {
      marks_.launch_continued = true;
      continue;
    }
    marks_.launch_continued = false;
    marks_.installation_done = false;
    SetPage(kPageFinished);
    installer_path_.clear();
    if (created_page) {
      std::lock_guard<std::mutex> lock(progress_page_mutex_);
      progress_page_.Close();
    }
    CloseWindowWithReason("botton");
    return;
  }
}

// The installer could not be started (not the user's refusal): nothing was
// installed, so the finished page, whose button starts the product, would
// offer a program that is not there. The failed page offers Try Again, which
// downloads (or finds complete) and starts the installer afresh.
void SetupDlg::EndFailedInstallerStart(const ElevatedRun& run, bool created_page) {
  LogPrintf("Installer start failed, system error %lu.\n", run.last_error);
  install_succeeded_ = 0;
  RecordInstallFinished(false, false);
  // Try Again runs the online flow again, not the local package mode that
  // a set installer path selects.
  installer_path_.clear();
  if (created_page) {
    std::lock_guard<std::mutex> lock(progress_page_mutex_);
    progress_page_.Close();
  }
  SetPage(kPageFailed);
}

void SetupDlg::FinishInstallerRun(bool new_install, bool companion, bool created_page) {
  const bool thank_you_shown = ShowFinishWebPage(new_install, companion) != 0;
  marks_.installation_done = true;
  RecordInstallFinished(true, thank_you_shown);
  ReportInstallProgress(1, 100);
  if (created_page) {
    std::lock_guard<std::mutex> lock(progress_page_mutex_);
    progress_page_.Close();
  }
  animation_mode_ = kAnimationDone;
  SetPage(kPageFinished);
  StartProductIfAsked("botton");
}

void SetupDlg::StartProductIfAsked(const std::string& close_reason) {
  if (start_after_box_ != nullptr && start_after_box_->IsChecked() != 0) {
    marks_.product_start = true;
    RunProduct(" --installmode --runapp");
    CloseWindowWithReason(close_reason);
  } else {
    marks_.product_start = false;
  }
}

bool SetupDlg::AskToContinueAfterRefusal() {
  const std::wstring text = GetString(text_key::kUacExplanation) + L"\n" + GetString(text_key::kUacSafety) + L"\n\n" +
                            GetString(text_key::kUacContinueQuestion);
  const int answer = AskMessageBoxSized(GetWindow(), ProductNameW(), text, GetString(text_key::kContinue),
                                        GetString(text_key::kAbort), 600, 260);
  return answer == kCommandNoCommand || answer == kCommandButton1;
}

void SetupDlg::ReadProgressPage() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(progress_page_mutex_);
    text = progress_page_.ReadText();
  }
  if (const std::optional<int> value = ParseProgressMessage(text)) ReportInstallProgress(3, *value);
}

void SetupDlg::ReportInstallProgress(int code, int value) {
  const InstallProgressStep step = ApplyInstallProgressReport(code, value, install_progress_);
  install_progress_ = step.progress;
  if (step.install_succeeded) install_succeeded_ = *step.install_succeeded ? 1 : 0;
  if (step.show_failure_box) SendMessageW(GetWindow(), kInstallFailedMessage, 0, 0);
  if (step.sleep_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step.sleep_ms));
  if (options_.ReportProgressToParent() != 0) {
    std::lock_guard<std::mutex> lock(progress_page_mutex_);
    progress_page_.WriteText(FormatProgressMessage(install_progress_));
  }
}

void SetupDlg::OpenParentProgressPage() {
  bool opened = false;
  {
    std::lock_guard<std::mutex> lock(progress_page_mutex_);
    opened = progress_page_.OpenParent(options_.ProgressMappingName());
  }
  if (opened) {
    LogPrintf("Create Shared Memory success!\n");
  } else {
    LogPrintf("Create Shared Memory fail! %d \n", static_cast<int>(GetLastError()));
  }
}
