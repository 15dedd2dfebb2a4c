#include "app/system/shell_launch_win.h"

#include <shellapi.h>

#include "common/text/text_convert.h"

ElevatedRun RunElevated(const std::wstring& file, const std::wstring& parameters, int show,
                        const std::wstring& working_folder) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = working_folder.empty() ? nullptr : working_folder.c_str();
  info.nShow = show;

  ElevatedRun run;
  run.started = ::ShellExecuteExW(&info) != FALSE;
  run.instance = reinterpret_cast<intptr_t>(info.hInstApp);
  if (!run.started) {
    run.last_error = ::GetLastError();
    // A shell that reported the failure in a box of its own may have reset
    // the thread's error; the instance value then carries the reason (its
    // SE_ERR_ codes below 32 share their numbers with the system's errors).
    if (run.last_error == 0 && run.instance > 0 && run.instance <= 32) {
      run.last_error = static_cast<unsigned long>(run.instance);
    }
  }
  run.process.reset(info.hProcess);
  return run;
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return std::wstring(folder, length);
}

ProcessWait WaitProcess(HANDLE process, unsigned long timeout_ms) {
  ProcessWait wait;
  switch (::WaitForSingleObject(process, timeout_ms)) {
    case WAIT_OBJECT_0: {
      DWORD code = 0;
      wait.outcome = WaitOutcome::kExited;
      if (::GetExitCodeProcess(process, &code)) wait.exit_code = code;
      return wait;
    }
    case WAIT_TIMEOUT:
      ::TerminateProcess(process, 0);
      // Termination is asynchronous; give it a moment to finish so that the
      // files the process held are free when the caller goes on.
      ::WaitForSingleObject(process, 5000);
      wait.outcome = WaitOutcome::kTimedOut;
      return wait;
    default:
      return wait;
  }
}

intptr_t OpenWebPage(const std::wstring& url) {
  return reinterpret_cast<intptr_t>(::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOW));
}

intptr_t OpenWebPage(const std::string& url) { return OpenWebPage(AnsiToWide(url)); }
