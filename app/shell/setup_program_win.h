#pragma once
// The setup program's body, shared by its entry point (which passes the
// fixed default run options) and the test programs that run the same window
// with other options.
//
// Window thread (the process's main thread) only; returns once the window
// has closed and every thread it started has ended. `options` must outlive
// the call.
#include "app/options/run_options.h"
#include "common/system/windows_headers.h"

int RunSetupProgram(HINSTANCE instance, const RunOptions& options);
