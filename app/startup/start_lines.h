#pragma once
// The first facts every run writes to the setup log, and where the log lives.
//
// Threads: called once by the entry point on the window thread, before any
// other thread exists.
#include <string>

// The setup program's own version, written in the first line of every run.
constexpr char kSetupProgramVersion[] = "1.0.6.0";

// Product documents folder + "Log" + "install.log"; the folders on the way
// are created. Empty when the Documents folder is unknown.
std::wstring SetupLogPath();

// The version line, the system-mode line and, for testers, the test-mode line.
void WriteStartLines();
