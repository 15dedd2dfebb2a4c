#pragma once
// Starting other programs through the shell: the downloaded installer with
// administrator rights ("runas"), waiting for it, and web pages in the
// user's browser.
//
// Windows-only. Threads: any thread. RunElevated blocks while the system
// shows its elevation prompt, and WaitProcess for as long as it is told, so
// both belong on a worker thread (the install thread), never on the window
// thread.
#include <cstdint>
#include <string>

#include "common/system/win_handles.h"

struct ElevatedRun {
  // ShellExecuteExW's instance value (hInstApp) as an integer; greater than
  // 32 when the shell started the program.
  intptr_t instance = 0;
  // ShellExecuteExW answered TRUE.
  bool started = false;
  // GetLastError after a failed call (0 after success); the instance value
  // when the shell left no error behind, so a failure never reads as 0.
  unsigned long last_error = 0;
  // The started process; may be empty even after success, when the shell
  // handed the file to a program that was already running.
  ScopedKernelHandle process;

  // The user answered "No" to the elevation prompt (ERROR_CANCELLED, 1223).
  bool Cancelled() const { return !started && last_error == ERROR_CANCELLED; }
};

// ShellExecuteExW with the verb "runas", no owner window and
// SEE_MASK_NOCLOSEPROCESS, so the process handle comes back owned. `show` is
// a SW_ value (SW_HIDE for the silent installer). The program starts in
// `working_folder`; when that is empty, in the caller's current folder.
ElevatedRun RunElevated(const std::wstring& file, const std::wstring& parameters, int show,
                        const std::wstring& working_folder = std::wstring());

// The system folder (GetSystemDirectoryW): a working folder that only
// administrators can write, for a program that runs with their rights and
// may look for files in its current folder. Empty when the system gives none.
std::wstring SystemFolder();

enum class WaitOutcome { kExited, kTimedOut, kFailed };

struct ProcessWait {
  WaitOutcome outcome = WaitOutcome::kFailed;
  // The process's exit code when it exited (and GetExitCodeProcess
  // answered); 0 otherwise.
  unsigned long exit_code = 0;
};

// Waits for `process` (INFINITE waits without limit). A process still running
// when the time is up is terminated, so no installer outlives the wait that
// gave up on it. The handle stays owned by the caller.
ProcessWait WaitProcess(HANDLE process, unsigned long timeout_ms);

// ShellExecuteW(NULL, "open", url, NULL, NULL, SW_SHOW): the system's browser
// opens the address. Answers the call's result as an integer (greater than
// 32 on success). The narrow form takes text in the ANSI code page.
intptr_t OpenWebPage(const std::wstring& url);
intptr_t OpenWebPage(const std::string& url);
