#pragma once
// SetupDlg: the setup program's only main window and its controller. It shows
// four pages (0 options, 1 working, 2 finished, 3 failed), starts the install
// flow on a thread of its own and follows it through shared fields, window
// messages and timers.
//
// Files: setup_dlg_win.cpp (initialisation, messages, commands, timers,
// pages, close flow), setup_controls_win.cpp (the controls),
// setup_paint_win.cpp (paint thread, installing animation, page composition),
// setup_install_win.cpp (download, installer run, progress channel),
// setup_package_win.cpp (the local package mode: in-process unpacking),
// setup_finish_win.cpp (pre-install checks, browse, links, finish actions),
// setup_report_win.cpp (the statistics of the run), setup_register_win.cpp
// (registration after a local-package install, the uninstall mode).
//
// Threads:
// - the window thread runs every message, command and timer, creates the
//   controls and starts every other thread;
// - the paint thread looks at the page every 10 ms on page 1 and every
//   200 ms otherwise and paints it again when something it shows changed
//   (PaintPage); while downloading it reads the engine's figures every
//   50 ms and sends only what changed (PublishDownloadChanges); on the
//   installing page it also moves the animation one step per frame the
//   display shows and sends what changed (AdvanceAnimation,
//   PublishAnimationChanges);
// - the install thread runs DoInstall; the engine's threads call the event
//   callback; the exit thread runs ExitWork; the uninstall thread runs the
//   uninstall mode's removal (never together with the install thread).
// Fields read across threads are atomics; control state changes are safe
// from any thread (controls lock themselves); the page changes only through
// SetPage, together with its layout, under a mutex; the engine pointer, the progress
// page and the close reason have mutexes of their own. Frame composition is
// serialised by `paint_mutex_`, so the window thread's WM_PAINT and the paint
// thread never select the window's pictures into two DCs at once; the window
// loads its own picture handles, so no message box ever draws the same
// handle at the same time either.
//
// Lifetime: created by the entry point before the dialog runs; once the
// dialog has ended the entry point calls JoinThreads (every thread the window
// started has ended when it returns) and then destroys the object.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/window/install_countdown.h"
#include "app/finish/tracking_query.h"
#include "app/install/download_target.h"
#include "app/window/frame_cover.h"
#include "app/window/frame_pacer.h"
#include "app/options/run_options.h"
#include "app/system/progress_page_win.h"
#include "app/window/ripple_animation.h"
#include "app/window/setup_layout.h"
#include "common/system/deadline_watch.h"
#include "common/system/win_handles.h"
#include "download/engine/idownloader.h"
#include "download/progress/download_page_figures.h"
#include "download/progress/speed_sampler.h"
#include "ui/controls/button_color_ctrl_win.h"
#include "ui/controls/button_ctrl_ex_win.h"
#include "ui/controls/check_button_ctrl_win.h"
#include "ui/controls/static_ctrl_win.h"
#include "ui/dialogs/common_dlg_win.h"
#include "ui/skin/bm_data_win.h"

// Private messages the install thread sends to the window thread, which runs
// every message box of the window.
constexpr UINT kAskContinueMessage = WM_APP + 10;    // elevation refused: answers 1 for Continue
constexpr UINT kInstallFailedMessage = WM_APP + 11;  // "Install Failed!"
constexpr UINT kProgressTimerMessage = WM_APP + 12;  // wparam 1 starts timer 101, 0 stops it

// The commands the window's controls send (WM_COMMAND, low word).
namespace setup_command {
constexpr int kClose = 1612;
constexpr int kMinimise = 1613;
constexpr int kInstall = 1614;
constexpr int kCustom = 1615;
constexpr int kAccept = 1616;
constexpr int kLicence = 1617;
constexpr int kBrowse = 1619;
constexpr int kDesktop = 1620;
constexpr int kJoin = 1622;
constexpr int kExperience = 1623;
constexpr int kUninstall = 1625;  // the second automatic action: the uninstall mode
constexpr int kCloserA = 1626;  // message-box closers, handled as Close
constexpr int kCloserB = 1627;
constexpr int kStartAfter = 1631;
}  // namespace setup_command

// The window's pages.
enum SetupPage : int { kPageOptions = 0, kPageWorking = 1, kPageFinished = 2, kPageFailed = 3 };

// What drives the installing page's animation.
enum AnimationMode : int { kAnimationInstalling = 1, kAnimationDone = 3, kAnimationPreparing = 4 };

// The fixed text fields of the installation (version read at initialisation).
struct InstallInfo {
  bool is_x64_build = false;
  std::string display_name;
  std::string product_name;
  std::string version = "1.0.0.0";
  std::string build_date;
  std::string publisher_notice;
};

// The marks and flags the exit report sends.
struct ExitMarks {
  std::atomic<bool> download_ended{false};
  std::atomic<bool> nothing_downloaded{false};
  std::atomic<bool> countdown_started{false};
  std::atomic<bool> finished_page_start{false};
  std::atomic<bool> product_start{false};
  std::atomic<bool> path_changed{false};
  std::atomic<bool> join_checked{false};
  std::atomic<bool> desktop_checked{false};
  std::atomic<int> last_shell_execute{0};
  // Installer launch: attempted, continued after refusal, started, returned,
  // refused.
  std::atomic<bool> launch_attempted{false};
  std::atomic<bool> launch_continued{false};
  std::atomic<bool> launch_started{false};
  std::atomic<bool> launch_returned{false};
  std::atomic<bool> launch_refused{false};
  std::atomic<bool> installation_done{false};
};

class ReportSession;
class HeldFile;
struct ElevatedRun;

class SetupDlg : public CommonDlg {
 public:
  explicit SetupDlg(const RunOptions& options);
  ~SetupDlg() override;

  int OnInitDialog(HWND window) override;
  int OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnPaint() override;
  void OnCreate() override;

  // Window thread, after the dialog ended: stops the engine and waits for
  // every thread the window started.
  void JoinThreads();

  int Page() const { return page_.load(); }

 private:
  // --- setup_dlg_win.cpp
  void InitAppSource();
  void InitVersionText();
  void InitOptionAndSourceFromRunOptions();
  // The one way to change the page: sets it and applies its layout under
  // `page_mutex_` (any thread).
  void SetPage(int page);
  void ApplyPageLayout(int page);  // under page_mutex_
  void OpenOptionsPanel(bool open);
  void OnCountdownTick();
  void OnBtnInstall();
  int OnClose();
  void ExitWork();
  void OnTimer(UINT_PTR id);
  int RouteMouse(UINT message, WPARAM wparam, LPARAM lparam);
  void SetCloseReason(const std::string& reason);
  std::string CloseReason() const;
  void CloseWindowWithReason(const std::string& reason);
  std::wstring ProductNameW() const;

  // --- setup_report_win.cpp (statistics)
  void PrepareStatistics();
  void SendExitReport();
  void RecordInstallationStarted();
  void RecordDownloadStarted();
  void RecordDownloadFinished(const IDownloader& engine);
  void RecordInstallerStarted();
  void RecordInstallFinished(bool succeeded, bool thank_you_shown);
  std::string AccountText() const;
  std::string UserToken() const;

  // --- setup_controls_win.cpp
  void CreateControls();
  void CreateOptionsPanel();
  void DecideInstallPath();
  HBITMAP Picture(int id);
  void SetPictures(CommonCtrl* control, int normal, int hover, int pressed);
  template <typename Control>
  Control* AddPassive(std::unique_ptr<Control> control);
  template <typename Control>
  Control* AddInteractive(std::unique_ptr<Control> control);

  // --- setup_paint_win.cpp
  void LoadPagePictures();
  void StartPaintThread();
  void PaintLoop();
  // `window_dc`: the paint thread's own DC of the window, or nullptr on
  // another thread (a DC is got for the picture).
  void PaintPage(bool forced, HDC window_dc);
  HDC WindowDcFor(HDC held, ScopedWindowDc* own) const;
  void RefreshDownloadFigures();
  bool AdvanceAnimation();
  bool WindowShowsFrames() const;
  void ComposeOptionsPage(FrameBuffer* frame);
  void ComposeFailedPage(FrameBuffer* frame);
  void ComposeFinishedPage(FrameBuffer* frame);
  void DrawDownloadTexts(HDC dc);
  bool DownloadLineOverlaps(HDC dc, HFONT font, const std::wstring& speed, const std::wstring& middle,
                            const std::wstring& percent) const;
  void DrawFailedText(HDC dc);
  void DrawInstallPercent(HDC dc);
  void DrawControls(HDC dc, int page);
  void RecordDownloadFigures(const DownloadPageFigures& figures);
  bool PublishToWindow(const FrameBuffer& frame, int page, HDC held_dc);
  // `messages_since`: the window received messages since the last
  // picture, so its controls may show another state.
  bool PublishAnimationChanges(HDC held_dc, bool messages_since);
  bool ShowsPublishedRowsOf(const FrameBuffer& frame) const;
  // The controls and texts drawn over the installing frames whose area
  // the frame's `changes` reach (all of them when `all`), made again in the
  // surface; marks them in overlays_.
  void RemakeOverlays(const FrameBuffer& frame, const std::vector<SkinRect>& changes, bool all);
  // Copies the overlays marked in overlays_ back from `frame` into the
  // surface and draws them again; `draw_text` draws the page's text.
  void RedrawMarkedOverlays(const FrameBuffer& frame, void (SetupDlg::*draw_text)(HDC));
  SkinRect DownloadTextLineArea();
  void DrawDownloadLine(HDC dc);
  // Blits the surface's `changes` and the remade overlays' areas (cut to
  // `rows`).
  bool BlitChanges(HDC window_dc, const std::vector<SkinRect>& changes, int rows);
  DWORD NextLookDelayMs() const;
  bool RepublishLastPicture(const RECT* area);
  bool RepaintCountdownArea(HDC held_dc);
  bool BlitSurface(HDC window_dc, int rows, int page);
  void ValidateDrawnArea(const RECT* area) const;

  // --- setup_install_win.cpp
  void StartInstallThread();
  void DoInstall();
  bool RunDownload(const DownloadTarget& target, const std::string& manifest, HeldFile* installer);
  std::shared_ptr<IDownloader> CurrentEngine() const;
  // Drops the window's reference to the current engine.
  void RetireEngine();
  // Creates the attempt's engine with its event callback; false when it
  // cannot be made.
  bool MakeEngine();
  // The engine's deleter: stops and deletes it on a thread of its own.
  void DeleteEngineOffThread(IDownloader* engine);
  int OnEngineEvent(int32_t code, int32_t value, int32_t total);
  // Starts the installer held in `installer` elevated; the hold ends once the
  // installer has started.
  void RunInstaller(HeldFile* installer);
  void FinishInstallerRun(bool new_install, bool companion, bool created_page);
  void EndFailedInstallerStart(const ElevatedRun& run, bool created_page);
  // With "Start after install" checked: sets the product-start mark, starts
  // the product and closes the window with `close_reason`; else clears the mark.
  void StartProductIfAsked(const std::string& close_reason);
  bool AskToContinueAfterRefusal();
  void ReadProgressPage();
  void ReportInstallProgress(int code, int value);
  void OpenParentProgressPage();

  // --- setup_package_win.cpp (install thread; reached when the run options
  // name a package, so `installer_path_` is set before the first Install)
  void DoInstallPackage();
  // Unpacks the package into `install_folder` (Program Files + the package's
  // folder name when empty) through the progress reporter; 0 on success,
  // negative on failure with `package_error_` set.
  int InstallPackage(const std::wstring& install_folder, const std::wstring& package_path);
  void FinishPackageInstall();

  // --- setup_register_win.cpp
  // Install thread, after a local package was unpacked into install_path_.
  void RegisterProduct(bool new_install, bool companion);
  // Window thread: confirms (unless automatic) and starts the removal.
  void StartUninstallMode();
  void RunUninstallMode();

  // --- setup_finish_win.cpp
  bool RunPreInstallChecks();
  void OnBtnBrower();
  void OpenLink(const std::string& base_url);
  int ShowFinishWebPage(bool new_install, bool companion);
  bool IsCompanionInstalled() const;
  void RunProduct(const std::string& switches);
  std::string AppendTrackingQueries(std::string url, bool popup, CampaignPageType page_type) const;

  const RunOptions& options_;

  // Shared with the worker threads. The page is read freely and written
  // only by SetPage, under `page_mutex_`, together with its layout.
  std::mutex page_mutex_;
  std::atomic<int> page_{kPageOptions};
  std::atomic<int> animation_mode_{kAnimationPreparing};
  std::atomic<bool> closing_{false};
  std::atomic<int> download_percent_{0};
  std::atomic<bool> download_done_{false};
  std::atomic<int> install_progress_{0};
  std::atomic<int> install_succeeded_{1};
  std::atomic<bool> restart_needed_{false};
  std::atomic<bool> panel_open_{false};
  std::atomic<bool> using_cdn_{false};
  std::atomic<uint32_t> download_start_tick_{0};
  std::atomic<int> download_seconds_{0};
  std::atomic<int> package_error_{0};  // the local package mode's error code
  std::atomic<bool> keep_personal_configurations_{true};  // set by the uninstall mode's confirmation
  std::atomic<bool> uninstall_mode_{false};
  ExitMarks marks_;

  // Install thread only: made by RegisterProduct for the product's install step.
  std::string install_identifier_;

  // Written on the window thread before the install thread starts (Install
  // is hidden while it runs), read by it afterwards.
  std::wstring install_path_;
  // The install folder of the current attempt: a copy of `install_path_`
  // taken on the window thread as the install thread starts, which never
  // changes while that thread runs. The online flow and the product's
  // start read this one.
  std::wstring attempt_install_path_;
  std::wstring installer_path_;
  std::string option_text_;
  std::string source_text_;
  std::string app_source_;
  std::string version_text_;
  int cfg_flag_ = -1;
  bool store_source_ = false;
  InstallInfo install_info_;

  // The run's statistics: made at initialisation, destroyed after every
  // thread of the window has ended.
  std::unique_ptr<ReportSession> report_session_;

  mutable std::mutex close_reason_mutex_;
  std::string close_reason_;

  // The engine of the current attempt; the paint thread polls it. Its last
  // reference, wherever it goes, hands it to DeleteEngineOffThread.
  mutable std::mutex engine_mutex_;
  std::shared_ptr<IDownloader> engine_;
  std::mutex retired_mutex_;
  std::vector<std::thread> retired_engines_;  // each deletes one engine; joined by JoinThreads

  std::mutex progress_page_mutex_;
  ProgressPage progress_page_;

  // Fonts and pictures (window thread creates them at initialisation).
  ScopedFont font_large_;    // 22 point
  ScopedFont font_button_;   // 20 point
  ScopedFont font_small_;    // 14 pixel
  ScopedFont font_version_;  // 12 pixel
  ScopedFont font_link_hover_;
  ScopedFont font_line_fallback_;  // 16 pixel, for a download line too wide for the large font
  // Control pictures, this window's own handles; all are loaded at
  // initialisation, so worker threads only read the map.
  std::map<int, ScopedBitmap> pictures_;
  std::map<int, std::unique_ptr<BMData>> page_pictures_;
  const BMData* PagePicture(int id) const;

  // Controls, in creation order; the lists borrow from `controls_`.
  std::vector<std::unique_ptr<CommonCtrl>> controls_;
  std::vector<CommonCtrl*> draw_list_;
  std::vector<ButtonCtrlEx*> interactive_list_;
  ButtonColorCtrlEx* install_button_ = nullptr;
  StaticCtrl* ring_static_ = nullptr;
  StaticCtrl* countdown_label_ = nullptr;
  ButtonCtrlEx* close_button_ = nullptr;
  ButtonCtrlEx* minimise_button_ = nullptr;
  StaticCtrl* logo_ = nullptr;
  StaticCtrl* second_logo_ = nullptr;
  StaticCtrl* version_label_ = nullptr;
  CheckButtonCtrlEx* custom_box_ = nullptr;
  CheckButtonCtrlEx* accept_box_ = nullptr;
  HyLinkCtrlEx* licence_link_ = nullptr;
  ButtonCtrlEx* browse_button_ = nullptr;
  CheckButtonCtrlEx* desktop_box_ = nullptr;
  CheckButtonCtrlEx* start_after_box_ = nullptr;
  CheckButtonCtrlEx* join_box_ = nullptr;
  HyLinkCtrlEx* experience_link_ = nullptr;
  HWND path_edit_ = nullptr;
  SkinRect initial_install_rect_;  // the Install button before any page changed it
  bool button_down_ = false;       // window thread only

  InstallCountdown countdown_;  // window thread only
  std::atomic<bool> countdown_stopped_for_good_{false};

  // Painting. The paint thread looks at the working page this often, at the
  // others less often.
  static constexpr DWORD kWorkingPageIntervalMs = 10;
  static constexpr DWORD kOtherPageIntervalMs = 200;
  // The download page reads the engine's figures this often.
  static constexpr uint32_t kDownloadFiguresIntervalMs = 50;
  std::mutex paint_mutex_;
  SpeedSampler speed_sampler_;  // paint thread (under paint_mutex_)
  FrameBuffer display_;         // under paint_mutex_
  FrameBuffer animation_frame_;  // under paint_mutex_
  DownloadPageFigures download_figures_;  // under paint_mutex_
  std::string download_figures_text_;     // under paint_mutex_: the texts of download_figures_, as one key
  uint32_t figures_read_tick_ = 0;        // under paint_mutex_: when download_figures_ were read
  // What the last painted picture showed; an unchanged page is not painted
  // again (see PaintPage).
  struct PaintKey {
    int page = -1;
    uint64_t generation = 0;
    int download_percent = 0;
    bool download_done = false;
    bool panel_open = false;
    int install_percent = 0;
    int animation_mode = 0;
    std::string figures_text;
    bool operator==(const PaintKey& o) const {
      return page == o.page && generation == o.generation && download_percent == o.download_percent &&
             download_done == o.download_done && panel_open == o.panel_open && install_percent == o.install_percent &&
             animation_mode == o.animation_mode && figures_text == o.figures_text;
    }
  };
  PaintKey CurrentPaintKey() const;
  // The download page's changes from the picture of `shown` to `now` alone;
  // false when only a whole picture will do.
  bool PublishDownloadChanges(const PaintKey& shown, const PaintKey& now, HDC held_dc);
  PaintKey last_paint_key_;  // under paint_mutex_
  int published_rows_ = 0;   // under paint_mutex_: the rows of the last picture
  // The picture the surface holds beneath the page's texts and controls,
  // nullptr when not known whole (under paint_mutex_).
  const FrameBuffer* surface_picture_ = nullptr;
  // Counts the changes the paint key cannot see: every message the window
  // receives (mouse, timers, commands) and every page layout change.
  std::atomic<uint64_t> paint_generation_{0};
  // Set by the countdown's tick, which changes only the countdown label;
  // the painter draws that label's area alone (RepaintCountdownArea).
  std::atomic<bool> countdown_changed_{false};
  std::unique_ptr<RippleAnimation> ripple_;  // paint thread (under paint_mutex_)
  // What the installing page shows: animation_frame_ (the background with
  // the empty ring, before the installer starts) or the ripple's frame.
  const FrameBuffer* animation_picture_ = nullptr;  // under paint_mutex_
  bool animation_prepared_ = false;  // under paint_mutex_
  // The installing animation's pace and what of its frames goes out.
  // Paint thread only; set from the display when the paint thread starts.
  FramePacer frame_pacer_{FramePacer::kDefaultRefreshHz, kWorkingPageIntervalMs};
  FrameCover frame_cover_{16, 16};  // under paint_mutex_
  // What is drawn over the installing frames: the percent (control
  // nullptr) and the visible controls, with their areas; both lists are
  // reused by every frame.
  std::vector<FrameOverlay> overlays_;  // under paint_mutex_
  std::vector<CommonCtrl*> overlay_controls_;  // under paint_mutex_
  int drawn_install_percent_ = -1;  // under paint_mutex_: the percent the surface shows
  SkinRect download_text_line_;     // under paint_mutex_: measured at its first use
  RingPlacement ring_placement_;  // set when the pictures are loaded
  PagePaintRects paint_rects_;

  std::thread paint_thread_;
  std::thread install_thread_;
  std::thread exit_thread_;
  std::thread uninstall_thread_;
  std::atomic<bool> exit_work_done_{false};
  // Armed when the window closes; ends a process that would not end.
  DeadlineWatch exit_watch_;
};
