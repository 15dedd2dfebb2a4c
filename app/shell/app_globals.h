#pragma once
// Process-wide facts of the running setup program that the Windows shell
// needs everywhere: the module (for resources) and the diagnostics window.
//
// Threads: `instance` is set on the window thread during start-up, before
// any other thread exists. The diagnostics window is opened and closed on the
// window thread, while engine, report and install threads log into it from
// anywhere: every use goes through WithInfoView, which holds the lock that
// closing takes, so no log line ever reaches a window that is being freed.
#include <functional>
#include <memory>
#include <mutex>

#include "common/system/windows_headers.h"

class InfoViewDlg;

struct AppGlobals {
  HINSTANCE instance = nullptr;
};

AppGlobals& GetAppGlobals();

// Keeps the diagnostics window (null: none is open). The previous one, if
// any, is closed and freed under the lock.
void SetInfoView(std::unique_ptr<InfoViewDlg> view);

// Closes and frees the diagnostics window, if one is open.
void CloseInfoView();

// Calls `use` with the open diagnostics window, under its lock; does nothing
// while none is open. `use` must not block on the window thread.
void WithInfoView(const std::function<void(InfoViewDlg&)>& use);
