#pragma once
// The progress channel between the setup window and the product installer:
// a 4096-byte named shared-memory page into which the installer writes
// "pos:" and its progress in per mille (0-1000) as a NUL-terminated text,
// and which the window reads every 500 ms. A setup program started for a
// parent writes its own progress the same way into the parent's page.
//
// This file holds the texts and the rules; the mapping itself and the
// message box are the Windows window's.
//
// Pure functions: any thread may call them.
#include <optional>
#include <string>

// Size of the page; the reader copies at most kProgressPageSize - 1 bytes.
constexpr size_t kProgressPageSize = 4096;

// The page's name: MD5 of the product name (narrow, ANSI) as 32 upper-case
// hexadecimal digits.
std::wstring ProgressPageName(const std::string& product_name);

// The text at the start of a page: the bytes up to the first NUL, at most
// kProgressPageSize - 1 of them and never more than `page_size` (a page the
// writer left without a NUL is cut, not over-read). Empty without a page.
std::string ProgressTextOfPage(const char* page, size_t page_size);

// The value of a progress text. The text is split at every ":" and accepted
// only when that gives exactly two pieces (the first piece is not looked at);
// the second piece must then be a base-10 integer that fits an int: an
// optional sign and digits, with blanks, tabs or line breaks around it
// tolerated. Anything else (no ":", two ":", an empty or non-numeric second
// piece such as "pos:abc" or "pos:5x") gives no value, so a garbled page never
// moves the progress; the reader tries again 500 ms later.
std::optional<int> ParseProgressMessage(const std::string& text);

// "pos:" followed by the per-mille value in decimal.
std::string FormatProgressMessage(int per_mille);

// The reporter codes of the installer run and of the in-process unpacking.
namespace progress_code {
constexpr int kReset = 0;      // progress 0
constexpr int kSucceeded = 1;  // progress 1000, the installation succeeded
constexpr int kFailed = 2;     // the installation failed: the failure box
constexpr int kPerMille = 3;   // progress = value (0-1000)
constexpr int kPercent = 100;  // progress = value * 10
}  // namespace progress_code

// What one report does to the window.
struct InstallProgressStep {
  int progress = 0;                         // the new InstallProgress, 0-1000
  std::optional<bool> install_succeeded;    // set InstallSucceeded to 1 / 0; empty: unchanged
  bool show_failure_box = false;            // "Install Failed!" / "ERROR" / OK, owned by the window
  int sleep_ms = 0;                         // the reporter pauses this long afterwards
};

// The reporter's rules:
//   0    progress 0
//   1    progress 1000, succeeded, 200 ms pause
//   2    progress unchanged, failed, failure box, 200 ms pause
//   3    progress = value when 0 <= value <= 1000; other values are ignored
//   100  progress = value * 10, kept within 0 and 1000
//   any other code changes nothing.
// Negative per-mille values and percentages above 100 are not progress: they
// would show as "-5%" or "150%", so they are ignored or capped.
InstallProgressStep ApplyInstallProgressReport(int code, int value, int current_progress);
