#pragma once
// How the setup program starts the product for the user: an elevated setup
// program on Vista or later would hand its administrator rights on, so it
// starts the product with the desktop user's token instead; everywhere else
// a plain shell "open" is right.
//
// Threads: any thread.
#include <string>

enum class LaunchRoute {
  kShellOpen,         // ShellExecuteW "open"
  kDesktopUserToken,  // CreateProcessWithTokenW with the shell's token
};

LaunchRoute ChooseLaunchRoute(bool vista_or_later, bool user_admin);

// Windows Vista (major version 6) or later.
bool IsVistaOrLater();

// The command line for a program started from its file and parameters: the
// quoted file first, as every program expects its own name in front of its
// switches, then the parameters after one blank (none added when they start
// with one).
std::wstring DesktopLaunchCommandLine(const std::wstring& file, const std::wstring& parameters);
