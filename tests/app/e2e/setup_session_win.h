#pragma once
// One run of the demo deployment's setup program as a user meets it: the
// process, its setup window, posted mouse clicks at window coordinates, the
// setup log it writes into the prefix's Documents folder, and pictures of
// the screen taken with BitBlt from the screen DC.
//
// Threads: a test's own thread only. A SetupSession owns its process and
// ends it (TerminateProcess) when it is destroyed and still running.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"

namespace e2e {

constexpr wchar_t kSetupTitle[] = L"Norvik Screen Recorder Installer";

// The prefix's folders of the product, as this process sees them.
std::filesystem::path ProductDocuments();  // Documents\NorvikAI\Norvik Screen Recorder
std::filesystem::path SetupLogFile();      // ...\Log\install.log
std::filesystem::path TesterFile();        // Documents\KelDebugConfig.ini
std::filesystem::path DownloadFolder();    // Downloads\NorvikAI\Norvik Screen Recorder

// Removes what an earlier run left: the product's folders (Documents,
// Roaming, Downloads, both Program Files), the Uninstall keys and the tester
// file. Fails the test when a folder cannot be removed.
void CleanMachine();

// A picture of a screen area, 0x00RRGGBB pixels, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels of `area` (picture coordinates, right/bottom exclusive) that
  // differ from `other`'s, as a share of the area.
  double DifferentShare(const Picture& other, const RECT& area) const;
  // How many pixels of `area` have every channel below `level` (dark text).
  size_t DarkPixelCount(const RECT& area, int level) const;
  // How many distinct colours `area` holds (1: one plain fill).
  size_t ColourCount(const RECT& area) const;
  // A 24-bit BMP, for a person to look at after a failure.
  void SaveBmp(const std::filesystem::path& file) const;
};

// The screen area of `window` (its window rectangle, or `area` relative to
// it), as it shows now.
Picture CaptureWindow(HWND window);
Picture CaptureScreenArea(const RECT& area);

class SetupSession {
 public:
  // Starts `exe` (default: the demo deployment's NorvikSetup.exe) with
  // `arguments` after its quoted path.
  explicit SetupSession(const std::wstring& exe = L"", const std::wstring& arguments = L"");
  ~SetupSession();
  SetupSession(const SetupSession&) = delete;
  SetupSession& operator=(const SetupSession&) = delete;

  bool Started() const { return process_.get() != nullptr; }
  bool Running() const;
  DWORD ProcessId() const { return process_id_; }

  // The visible top-level window of the process with this title; null
  // when there is none within `seconds`.
  HWND WaitForWindow(const wchar_t* title, double seconds) const;
  HWND SetupWindow() const { return WaitForWindow(kSetupTitle, 0); }
  // A visible top-level dialog (class #32770) of the process other than the
  // setup window and the diagnostics window; null when none within `seconds`.
  HWND WaitForOtherDialog(HWND setup_window, double seconds) const;

  // A left click at window coordinates, as posted mouse messages.
  static void Click(HWND window, int x, int y);

  // The setup log as it is now (empty when there is none).
  static std::string Log();
  static bool LogHas(const std::string& text);
  // True once the log holds `text`; false after `seconds` or when the
  // process has ended without writing it.
  bool WaitForLog(const std::string& text, double seconds) const;
  // Seconds of the day of the first log line holding `text` (-1: none).
  static int LogSecondOf(const std::string& text);

  bool WaitForExit(double seconds) const;
  // Ends the process if it still runs.
  void End();

 private:
  ScopedKernelHandle process_;
  DWORD process_id_ = 0;
};

// A file's text (empty when it cannot be read).
std::string ReadText(const std::filesystem::path& file);
// The value of `key=` in a record file of the fixtures ("" when missing).
std::string RecordValue(const std::filesystem::path& file, const std::string& key);
// Polls `done` every 100 ms until it holds or `seconds` passed.
template <typename Done>
bool PollUntil(double seconds, Done done) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(100);
  }
}

// Clicks the Custom box at (x, y) until the window has grown taller than
// `closed_height` (the options panel is open): a click that lands while the
// window is still settling after its first appearance is lost. Bounded:
// three clicks, three seconds apart.
bool OpenOptionsPanel(HWND window, int x, int y, int closed_height);

}  // namespace e2e
