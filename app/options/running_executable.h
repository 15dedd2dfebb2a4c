#pragma once
// The full path of the running program file.
//
// Threads: any thread; asks the system on every call.
#include <string>

// Empty when the system does not tell.
std::wstring RunningExecutablePath();
