#pragma once
// Where the program's DLLs come from. A setup program is started from the
// user's Downloads folder, which also holds whatever else was downloaded
// there: a DLL in that folder named like one the program loads would run
// inside the program. So every DLL comes from the system folder only.
//
// Windows-only: the entry point calls RestrictLibrarySearchToSystem before
// anything else; the few explicit loads of optional DLLs use
// LoadSystemLibrary. Imports that are not KnownDLLs are delay-loaded (the
// build does that), so none of them is resolved before the restriction.
//
// Threads: RestrictLibrarySearchToSystem runs once, on the entry thread,
// before other threads exist. LoadSystemLibrary may be called from any thread.
#include "common/system/windows_headers.h"

// Makes the system folder the only place bare DLL names are looked up in
// (the program's folder and the current folder are left out), and sends
// every delay-loaded import through LoadSystemLibrary. False when neither
// the system's default-directories call nor its fallback could be applied;
// delay-loaded imports still come from the system folder then.
bool RestrictLibrarySearchToSystem();

// Loads `name` (a bare file name such as L"dwmapi.dll") from the system
// folder, never from the program's or the current folder. Null when the
// system has no such DLL.
HMODULE LoadSystemLibrary(const wchar_t* name);
