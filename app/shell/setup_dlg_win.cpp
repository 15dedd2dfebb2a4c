#include "app/shell/setup_dlg_win.h"

#include <chrono>

#include "app/config/product_config_access.h"
#include "app/options/app_source.h"
#include "app/shell/module_resources_win.h"
#include "app/system/install_registry.h"
#include "app/system/uninstall_key.h"
#include "app/system/user_session_win.h"
#include "app/window/setup_geometry.h"
#include "app/window/setup_layout.h"
#include "app/window/version_text.h"
#include "common/log/ilog.h"
#include "common/text/text_convert.h"
#include "report/identity/machine_id.h"
#include "report/session/report_session.h"
#include "resources/resource_ids.h"
#include "ui/dialogs/message_box_layout.h"
#include "ui/dialogs/message_boxes_win.h"
#include "ui/dialogs/mouse_routing_win.h"
#include "ui/text/localisation.h"
#include "ui/text/placeholder.h"
#include "ui/text/text_key.h"

namespace {

constexpr UINT_PTR kCountdownTimer = 1;
constexpr UINT_PTR kProgressTimer = 101;
constexpr UINT kCountdownIntervalMs = 1000;
constexpr UINT kProgressIntervalMs = 500;

// From the close on, the process lives this long at most: the exit report
// has its own budget of 30 s; the rest is for stopping the engine and the
// threads. Services that hang must not keep a closed program alive.
constexpr auto kExitLimit = std::chrono::seconds(45);

// String resource 1500: the app source of a setup file whose name names none.
std::string DefaultAppSource() {
  char text[64] = {};
  const int length = LoadStringA(GetModuleHandleW(nullptr), IDS_DEFAULT_SOURCE, text, sizeof text);
  return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string(kOfficialAppSource);
}

// The version resource: custom type "txt", 504 for the 64-bit build.
std::optional<std::string> ReadVersionResource(bool x64_build) {
  return LoadTextResource(x64_build ? IDR_VERSION_TEXT_X64 : IDR_VERSION_TEXT, L"TXT");
}

}  // namespace

SetupDlg::SetupDlg(const RunOptions& options) : options_(options) {
  SetFixedSize(kSetupGridWidth, kSetupGridHeight);
  // Enter and Escape never close the setup window.
  SetCloseFlags(0);
}

SetupDlg::~SetupDlg() { JoinThreads(); }

int SetupDlg::OnInitDialog(HWND window) {
  store_source_ = options_.IsStoreSource();
  CommonDlg::OnInitDialog(window);
  SetWindowTextA(window, (GetProductName() + " Installer").c_str());
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SETUP));
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

  installer_path_ = options_.PackagePath();
  SelectLanguage(GetProductNameW(), 0);
  InitAppSource();
  LoadPagePictures();

  install_info_.is_x64_build = IsX64Build();
  install_info_.display_name = GetInstallFolderName();
  install_info_.product_name = GetProductName();
  install_info_.publisher_notice = "Installed by the " + GetProductName() + " online installer.";

  ReadCfgFlag(CfgFlagKeyName(), cfg_flag_);
  LogPrintf("Serial number is: %s", GetMachineId().c_str());

  CreateControls();
  InitVersionText();
  InitOptionAndSourceFromRunOptions();
  StartPaintThread();
  PrepareStatistics();
  if (options_.ReportProgressToParent() != 0) OpenParentProgressPage();

  if (options_.AutoInstall() != 0) {
    if (options_.AutoAction() == 0) OnBtnInstall();
    if (options_.AutoAction() == 1) StartUninstallMode();
  } else if (options_.AutoAction() == 0) {
    countdown_.Start();
    SetTimer(GetWindow(), kCountdownTimer, kCountdownIntervalMs, nullptr);
  }
  return 1;
}

void SetupDlg::InitAppSource() {
  const AppSourceResult derived = DeriveAppSource(OptionAndSource{option_text_, source_text_}, DefaultAppSource());
  option_text_ = derived.texts.option;
  source_text_ = derived.texts.source;
  app_source_ = derived.app_source;
}

void SetupDlg::InitVersionText() {
  const std::optional<std::string> resource = ReadVersionResource(install_info_.is_x64_build);
  if (!resource) LogPrintf("Get version error!!\n");
  const VersionInfo parsed = ParseVersionText(resource, GetString(text_key::kOfficial));
  install_info_.version = parsed.install_version;
  install_info_.build_date = parsed.build_date;
  version_text_ = parsed.version_text;
  version_label_->SetText(parsed.shown_text);
  version_label_->SetVisible(!parsed.shown_text.empty());
}

void SetupDlg::InitOptionAndSourceFromRunOptions() {
  option_text_ = WideToAnsi(options_.Option());
  source_text_ = WideToAnsi(options_.Source());
  LogPrintf("Option: %s.\n", option_text_.c_str());
  LogPrintf("Source: %s.\n", source_text_.c_str());
}

std::wstring SetupDlg::ProductNameW() const { return AnsiToWide(install_info_.product_name); }

int SetupDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Painting changes nothing the picture shows; counting it would make every
  // WM_PAINT (which text controls cause by drawing) start the next picture.
  // The countdown's tick says itself what it changed (countdown_changed_).
  const bool countdown_tick = message == WM_TIMER && wparam == kCountdownTimer;
  if (message != WM_PAINT && message != WM_ERASEBKGND && !countdown_tick) ++paint_generation_;
  switch (message) {
    case WM_CLOSE:
      return OnClose();
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      // OnPaint validates the window and sends the picture; left unhandled,
      // the default procedure would begin and end an empty paint as well
      // (a DC, the update region and the caret, all through the window
      // system).
      return 1;
    case WM_TIMER:
      OnTimer(wparam);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return RouteMouse(message, wparam, lparam);
    case kAskContinueMessage:
      // A dialog procedure's answer to a sent message is its DWLP_MSGRESULT;
      // what the procedure returns only says that it handled the message.
      SetWindowLongPtrW(GetWindow(), DWLP_MSGRESULT, AskToContinueAfterRefusal() ? 1 : 0);
      return 1;
    case kProgressTimerMessage:
      // Timers belong to the window thread: the install thread asks for them.
      if (wparam != 0) {
        SetTimer(GetWindow(), kProgressTimer, kProgressIntervalMs, nullptr);
      } else {
        KillTimer(GetWindow(), kProgressTimer);
      }
      return 1;
    case kInstallFailedMessage:
      ShowMessageBox(GetWindow(), L"ERROR", L"Install Failed!", GetString(text_key::kOk));
      return 1;
    default:
      return 0;
  }
}

int SetupDlg::RouteMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) OutputDebugStringA("SetupDlg::WM_LBUTTONDOWN\n");
  if (message == WM_LBUTTONUP) OutputDebugStringA("SetupDlg::WM_LBUTTONUP\n");
  return RouteMouseToControls(interactive_list_, message, wparam, lparam, &button_down_);
}

int SetupDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  switch (LOWORD(wparam)) {
    case setup_command::kClose:
    case setup_command::kCloserA:
    case setup_command::kCloserB:
      SetCloseReason("botton");
      SendMessageW(GetWindow(), WM_CLOSE, 0, 0);
      return 1;
    case setup_command::kMinimise:
      ShowWindow(GetWindow(), SW_MINIMIZE);
      return 1;
    case setup_command::kInstall:
      OnBtnInstall();
      return 1;
    case setup_command::kCustom:
      custom_box_->SetChecked(custom_box_->IsChecked() != 0 ? 0 : 1);
      OpenOptionsPanel(custom_box_->IsChecked() != 0);
      return 1;
    case setup_command::kAccept:
      accept_box_->SetChecked(accept_box_->IsChecked() != 0 ? 0 : 1);
      install_button_->SetEnabled(accept_box_->IsChecked() != 0);
      return 1;
    case setup_command::kLicence:
      OpenLink(GetTermsUrl());
      return 1;
    case setup_command::kBrowse:
      OnBtnBrower();
      return 1;
    case setup_command::kDesktop:
      desktop_box_->SetChecked(desktop_box_->IsChecked() != 0 ? 0 : 1);
      marks_.desktop_checked = desktop_box_->IsChecked() != 0;
      return 1;
    case setup_command::kJoin:
      join_box_->SetChecked(join_box_->IsChecked() != 0 ? 0 : 1);
      marks_.join_checked = join_box_->IsChecked() != 0;
      return 1;
    case setup_command::kExperience:
      OpenLink(GetPrivacyUrl());
      return 1;
    case setup_command::kUninstall:
      StartUninstallMode();
      return 1;
    case setup_command::kStartAfter:
      start_after_box_->SetChecked(start_after_box_->IsChecked() != 0 ? 0 : 1);
      return 1;
    default:
      return CommonDlg::OnCommand(wparam, lparam);
  }
}

void SetupDlg::OnTimer(UINT_PTR id) {
  if (id == kCountdownTimer) OnCountdownTick();
  if (id == kProgressTimer) ReadProgressPage();
}

void SetupDlg::OnCountdownTick() {
  const InstallCountdown::Tick tick = countdown_.OnTick();
  if (!tick.counted) return;
  countdown_label_->SetText(CountdownText(GetString(text_key::kAutoStartCountdown), tick.shown));
  countdown_changed_ = true;
  if (!tick.fires) return;
  KillTimer(GetWindow(), kCountdownTimer);
  marks_.countdown_started = true;
  OnBtnInstall();
}

void SetupDlg::OpenOptionsPanel(bool open) {
  CommonCtrl* panel[] = {accept_box_, licence_link_, browse_button_, desktop_box_,
                         start_after_box_, join_box_, experience_link_};
  if (open) {
    KillTimer(GetWindow(), kCountdownTimer);
    countdown_.Stop();
    countdown_label_->SetVisible(false);
  }
  if (path_edit_ != nullptr) EnableWindow(path_edit_, open ? TRUE : FALSE);
  for (CommonCtrl* control : panel) {
    if (control != nullptr) control->SetVisible(open);
  }
  panel_open_ = open;
  RECT rect{};
  GetWindowRect(GetWindow(), &rect);
  const int height = Scale(SetupWindowHeight(open));
  if (rect.bottom - rect.top != height) {
    MoveWindow(GetWindow(), rect.left, rect.top, rect.right - rect.left, height, TRUE);
  }
}

void SetupDlg::SetPage(int page) {
  // The page and its layout change together: two threads that switch pages
  // at the same moment (the window thread on Install, the install thread
  // when the attempt ends) must not leave one page with the other's
  // controls, such as a failed page without Try Again.
  std::lock_guard<std::mutex> lock(page_mutex_);
  page_ = page;
  ApplyPageLayout(page);
}

namespace {

void Apply(CommonCtrl* control, const std::optional<bool>& visible) {
  if (control != nullptr && visible) control->SetVisible(*visible);
}

}  // namespace

void SetupDlg::ApplyPageLayout(int page) {
  ++paint_generation_;
  const PageControls decision =
      SetPageDecision(page, download_done_, restart_needed_, install_succeeded_ != 0, initial_install_rect_);
  if (decision.close_bitmaps) {
    SetPictures(close_button_, decision.close_bitmaps->normal, decision.close_bitmaps->hover,
                decision.close_bitmaps->pressed);
  }
  if (decision.minimise_bitmaps) {
    SetPictures(minimise_button_, decision.minimise_bitmaps->normal, decision.minimise_bitmaps->hover,
                decision.minimise_bitmaps->pressed);
  }
  if (decision.install_button_rect) install_button_->SetRect(ToWinRect(*decision.install_button_rect));
  if (const auto& colours = decision.install_button_flat_text_colours) {
    install_button_->SetOuterColors(0, 0, 0, 0);
    install_button_->SetInnerColors(0, 0, 0, 0);
    install_button_->SetStateTextColors((*colours)[0], (*colours)[1], (*colours)[2], (*colours)[3]);
  }
  if (decision.install_button_text) install_button_->SetText(GetString(*decision.install_button_text));
  Apply(close_button_, decision.close_visible);
  Apply(minimise_button_, decision.minimise_visible);
  Apply(install_button_, decision.install_button_visible);
  Apply(logo_, decision.logo_visible);
  Apply(second_logo_, decision.second_logo_visible);
  Apply(ring_static_, decision.ring_visible);
  Apply(countdown_label_, decision.countdown_label_visible);
  Apply(custom_box_, decision.custom_visible);
  // The version label stays hidden while there is no version text.
  if (decision.version_label_visible) version_label_->SetVisible(*decision.version_label_visible && !version_label_->GetText().empty());
  if (decision.close_options_panel && custom_box_ != nullptr) {
    custom_box_->SetChecked(0);
    OpenOptionsPanel(false);
  }
}

void SetupDlg::OnBtnInstall() {
  KillTimer(GetWindow(), kCountdownTimer);
  countdown_.Stop();
  const int page = page_;
  LogPrintf("SetupDlg::OnBtnInstall, eInstall(%d).\n", page);
  if (page == kPageFinished && uninstall_mode_) {
    // After a removal the button only ends the window.
    SendMessageW(GetWindow(), WM_CLOSE, 0, 0);
    return;
  }
  if (page == kPageFinished) {
    if (restart_needed_) {
      RestartWindows();
    } else {
      marks_.finished_page_start = true;
      RunProduct(" --installmode");
    }
    SendMessageW(GetWindow(), WM_CLOSE, 0, 0);
    return;
  }
  if (page == kPageWorking) {
    LogPrintf("OnBtnInstall(what ?\?\?)");
    return;
  }
  if (!RunPreInstallChecks()) {
    if (options_.AutoInstall() != 0) CloseWindowWithReason("silent");
    return;
  }
  LogPrintf("OnBtnInstall(OnInstall)");
  if (custom_box_ != nullptr) {
    custom_box_->SetChecked(0);
    OpenOptionsPanel(false);
    custom_box_->SetVisible(false);
  }
  version_label_->SetVisible(false);
  if (options_.AutoInstall() == 0 && desktop_box_ != nullptr && join_box_ != nullptr) {
    cfg_flag_ = (desktop_box_->IsChecked() != 0 ? 1 : 0) | (join_box_->IsChecked() != 0 ? 2 : 0);
  }
  SetPage(kPageWorking);
  install_progress_ = 0;  // an earlier attempt's installer may have reported some
  animation_mode_ = kAnimationPreparing;
  StartInstallThread();
}

int SetupDlg::OnClose() {
  const int page = page_;
  if (options_.AutoInstall() == 0 && page != kPageFinished && page != kPageFailed) {
    const int answer = AskMessageBox(GetWindow(), ProductNameW(), GetString(text_key::kConfirmCancelProcess),
                                     GetString(text_key::kYes), GetString(text_key::kNo));
    if (answer != kCommandNoCommand && answer != kCommandButton1) {
      SetCloseReason("");
      return 1;
    }
  }
  if (closing_.exchange(true)) return 1;  // the close flow runs once
  ShowWindow(GetWindow(), SW_HIDE);
  exit_watch_.Start(kExitLimit, [] {
    LogPrintf("The program did not end within %d s of its close; it ends now.\n", static_cast<int>(kExitLimit.count()));
    ::TerminateProcess(::GetCurrentProcess(), 0);
  });
  exit_thread_ = std::thread([this] { ExitWork(); });
  // The window thread keeps its message loop alive while the exit report is
  // sent, so that log lines and engine callbacks that post to it still land.
  while (!exit_work_done_) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
  }
  SetUnhandledExceptionFilter(nullptr);
  EndDialog(GetWindow(), 0);
  return 1;
}

void SetupDlg::ExitWork() {
  // The engine of a download still running is stopped and deleted off the
  // window thread: its destructor joins the engine's workers.
  RetireEngine();
  SendExitReport();  // waits for the token worker within its budget
  exit_work_done_ = true;
  PostMessageW(GetWindow(), WM_NULL, 0, 0);
}

void SetupDlg::SetCloseReason(const std::string& reason) {
  std::lock_guard<std::mutex> lock(close_reason_mutex_);
  close_reason_ = reason;
}

std::string SetupDlg::CloseReason() const {
  std::lock_guard<std::mutex> lock(close_reason_mutex_);
  return close_reason_.empty() ? std::string("other") : close_reason_;
}

void SetupDlg::CloseWindowWithReason(const std::string& reason) {
  SetCloseReason(reason);
  SendMessageW(GetWindow(), WM_CLOSE, 0, 0);
}

void SetupDlg::OnCreate() {}

void SetupDlg::JoinThreads() {
  closing_ = true;
  RetireEngine();
  for (std::thread* thread : {&exit_thread_, &install_thread_, &uninstall_thread_, &paint_thread_}) {
    if (thread->joinable()) thread->join();
  }
  // An install thread that made its engine while the window closed has
  // ended now; its engine goes the same way.
  RetireEngine();
  std::vector<std::thread> retired;
  {
    std::lock_guard<std::mutex> lock(retired_mutex_);
    retired.swap(retired_engines_);
  }
  for (std::thread& thread : retired) thread.join();
  {
    std::lock_guard<std::mutex> lock(progress_page_mutex_);
    progress_page_.Close();
  }
  // The session's destructor stops its retries and joins its threads.
  report_session_.reset();
}
