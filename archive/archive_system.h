#pragma once
// What the archive driver needs from the operating system.
#include <string>

// The running program's own full path: argument 0 of 7-Zip's argument vector.
std::wstring OwnProgramPath();

// Text for a debugger watching the process (OutputDebugString on Windows;
// dropped elsewhere, where no such channel exists).
void WriteDebuggerText(const char* text);
