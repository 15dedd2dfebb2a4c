#pragma once
// Process-wide facts of the running setup program that the Windows shell
// needs everywhere: the module (for resources) and the diagnostics window.
//
// Set on the window thread during start-up and cleared at exit; the log hook
// reads `info_view` from any thread, hence the atomic.
#include <atomic>

#include "common/system/windows_headers.h"

class InfoViewDlg;

struct AppGlobals {
  HINSTANCE instance = nullptr;
  std::atomic<InfoViewDlg*> info_view{nullptr};
};

AppGlobals& GetAppGlobals();
