#pragma once
// The user's session: administrator rights, starting a program as the
// desktop user (without the setup program's elevation), and restarting the
// computer.
//
// Windows-only. Threads: any thread. COM is not needed.
#include <string>

// The process token is a member of the local Administrators group.
bool IsUserAdmin();

// Starts `file` with `parameters` in `folder` (none when empty) so that it
// runs with the rights of the user at the desktop. Without administrator
// rights, or before Vista: ShellExecuteW "open" with `show`, true when its
// result is above 32. Otherwise with the token of the desktop shell's
// process ("Shell_TrayWnd") and CreateProcessWithTokenW (looked up in
// ADVAPI32 at run time); `show` is not used there, and the command line is
// the quoted file followed by the parameters. False when the shell window,
// its token or the call is missing, or the start fails; it then does not
// fall back to the elevated start.
bool LaunchAsDesktopUser(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder,
                         int show);

// Enables SeShutdownPrivilege on the process token; false when it cannot.
bool EnableShutdownPrivilege();

// Logs "Do Restart ...", enables the shutdown privilege (logs "Get privilege
// fail !" when it cannot) and asks Windows to restart. Programs that do not
// answer are forced to close; the others are asked, so no one loses unsaved
// work.
void RestartWindows();
