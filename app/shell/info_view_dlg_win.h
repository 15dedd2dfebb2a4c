#pragma once
// The download diagnostics window (dialog 189): a list of the engine's byte
// ranges and a live copy of the setup log. Opened at start-up only when the
// tester switch "show_info_view" is on.
//
// Threads: created and closed on the window thread. `AddLogLine` and
// `Refresh` may be called from any thread (the log hook runs on every thread
// that logs, the setup window refreshes from its paint thread): they post a
// copy of what they show to the window, so its controls are only touched by
// their own thread, lines keep their order, and no caller ever waits for the
// window thread. Callers reach the window through WithInfoView
// (app_globals.h), which keeps it alive for the call.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/system/windows_headers.h"
#include "download/progress/progress_view.h"

class InfoViewDlg {
 public:
  // Creates the modeless window (no owner), centres it and shows it.
  // Initialises the common controls first: the list view needs them.
  static std::unique_ptr<InfoViewDlg> Open(HINSTANCE instance);

  ~InfoViewDlg();
  InfoViewDlg(const InfoViewDlg&) = delete;
  InfoViewDlg& operator=(const InfoViewDlg&) = delete;

  void AddLogLine(const char* line);
  // Rebuilds the range list from a progress snapshot, at most once a second.
  void Refresh(const ProgressView& progress);
  // Sends the window a close message and destroys it.
  void Close();
  HWND Window() const { return window_; }

 private:
  InfoViewDlg() = default;
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void OnInitDialog(HWND window);
  void ShowLogList(bool show_log);
  void FillList(const std::vector<std::wstring>& cells);

  std::atomic<uint32_t> last_refresh_ms_{0};

  HWND window_ = nullptr;
};
