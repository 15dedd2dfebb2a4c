/*
 * Checks for administrator rights, starts programs as the desktop user and restarts Windows.
 * LaunchAsDesktopUser picks its route from the Windows version and IsUserAdmin: a plain shell
 * open, or a start with a copy of the task bar process's token, so that the child does not inherit
 * elevation. RestartWindows calls EnableShutdownPrivilege first because the restart request needs
 * that privilege. Tokens, process handles and the SID sit in scoped wrappers, so early returns
 * release them.
 */
#include "app/system/user_session_win.h"

#include "app/system/desktop_launch.h"
#include "common/log/ilog.h"
#include "common/system/win_handles.h"
#include <shellapi.h>

namespace {

using CreateProcessWithTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID, LPCWSTR,
                                               LPSTARTUPINFOW, LPPROCESS_INFORMATION);

// Lets ScopedHandle release a SID with FreeSid, the call that pairs with AllocateAndInitializeSid.
struct SidTraits {
  using Handle = PSID;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle sid) noexcept { return sid != nullptr; }
  static void Close(Handle sid) noexcept { ::FreeSid(sid); }
};

// CreateProcessWithTokenW is missing before Vista, so it is looked up. The
// library stays loaded for the life of the process (loaded once, on first
// use, thread-safely through the static's initialisation).
CreateProcessWithTokenFn LookUpCreateProcessWithToken() {
  // A failed load is remembered too: the null handle stays in the static, and later calls return
  // null without trying again.
  static HMODULE advapi = ::LoadLibraryW(L"ADVAPI32.dll");
  if (advapi == nullptr) return nullptr;
  return reinterpret_cast<CreateProcessWithTokenFn>(
      reinterpret_cast<void*>(::GetProcAddress(advapi, "CreateProcessWithTokenW")));
}

// A primary token of the process that owns the desktop shell's task bar.
ScopedKernelHandle DesktopUserToken() {
  HWND shell = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  if (shell == nullptr) return {};
  DWORD shell_process_id = 0;
  ::GetWindowThreadProcessId(shell, &shell_process_id);
  ScopedKernelHandle shell_process(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, shell_process_id));
  if (!shell_process.valid()) return {};
  ScopedKernelHandle shell_token;
  if (!::OpenProcessToken(shell_process.get(), TOKEN_DUPLICATE, shell_token.receive())) return {};
  ScopedKernelHandle primary;
  // Starting a process takes a primary token, so the shell's token is opened with just the right
  // to duplicate it and then copied as one.
  if (!::DuplicateTokenEx(shell_token.get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary,
                          primary.receive())) {
    return {};
  }
  return primary;
}

// Null makes the new program start in the caller's current folder. Otherwise the pointer borrows
// from `folder`, which must outlive its use.
const wchar_t* FolderOrNull(const std::wstring& folder) { return folder.empty() ? nullptr : folder.c_str(); }

bool LaunchWithDesktopToken(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
  ScopedKernelHandle token = DesktopUserToken();
  if (!token.valid()) return false;
  CreateProcessWithTokenFn create_process = LookUpCreateProcessWithToken();
  if (create_process == nullptr) return false;
  std::wstring command_line = DesktopLaunchCommandLine(file, parameters);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  if (!create_process(token.get(), LOGON_WITH_PROFILE, file.c_str(), command_line.data(), NORMAL_PRIORITY_CLASS,
                      nullptr, FolderOrNull(folder), &startup, &started)) {
    return false;
  }
  // After a successful start both handles belong to this process; closing them does not end the
  // started program.
  ScopedKernelHandle process(started.hProcess);
  ScopedKernelHandle thread(started.hThread);
  return true;
}

}  // namespace

bool IsUserAdmin() {
  SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
  PSID raw_sid = nullptr;
  if (!::AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                  0, 0, 0, &raw_sid)) {
    return false;
  }
  ScopedHandle<SidTraits> administrators(raw_sid);
  BOOL member = FALSE;
  // A null token means the calling thread's identity. Under UAC an unelevated administrator holds
  // this group for denial only, so the answer is false.
  if (!::CheckTokenMembership(nullptr, administrators.get(), &member)) return false;
  return member != FALSE;
}

bool LaunchAsDesktopUser(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder,
                         int show) {
  if (ChooseLaunchRoute(IsVistaOrLater(), IsUserAdmin()) == LaunchRoute::kShellOpen) {
    HINSTANCE result = ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(), FolderOrNull(folder), show);
    // ShellExecuteW returns a number in the form of a handle: 2 (file not found) gives false, 42
    // gives true.
    return reinterpret_cast<intptr_t>(result) > 32;
  }
  return LaunchWithDesktopToken(file, parameters, folder);
}

bool EnableShutdownPrivilege() {
  ScopedKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, token.receive())) return false;
  TOKEN_PRIVILEGES privileges = {};
  if (!::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) return false;
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // The call succeeds even when the privilege was not assigned; only the
  // thread's error tells (ERROR_NOT_ALL_ASSIGNED).
  if (!::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr)) return false;
  return ::GetLastError() == ERROR_SUCCESS;
}

void RestartWindows() {
  LogPrintf("Do Restart ...");
  // A failure here is only logged; the restart is still requested.
  if (!EnableShutdownPrivilege()) LogPrintf("Get privilege fail !");
  // Forcing every program closed would throw away unsaved work in them;
  // only programs that do not answer are forced.
  ::ExitWindowsEx(EWX_REBOOT | EWX_FORCEIFHUNG, 0);
}
