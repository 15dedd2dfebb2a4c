#pragma once
// The download diagnostics window (dialog 189): a list of the engine's byte
// ranges and a live copy of the setup log. Opened at start-up only when the
// tester switch "show_info_view" is on.
//
// Threads: created, refreshed and closed on the window thread. `AddLogLine`
// may be called from any thread: it posts a copy of the line to the window,
// so the list box is only touched by its own thread and lines keep their order.
#include <string>

#include "common/system/windows_headers.h"

class InfoViewDlg {
 public:
  // Creates the modeless window (no owner), centres it and shows it.
  static InfoViewDlg* Open(HINSTANCE instance);

  ~InfoViewDlg();
  InfoViewDlg(const InfoViewDlg&) = delete;
  InfoViewDlg& operator=(const InfoViewDlg&) = delete;

  void AddLogLine(const char* line);
  // Sends the window a close message and destroys it.
  void Close();
  HWND Window() const { return window_; }

 private:
  InfoViewDlg() = default;
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void OnInitDialog(HWND window);
  void ShowLogList(bool show_log);

  HWND window_ = nullptr;
};
