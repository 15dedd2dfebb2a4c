// A stand-in DLL that only records that it was loaded. Tests put copies of it
// beside a program, named like the system DLLs the program uses, to show that
// the program never loads them from its own folder: if it did, a file
// "<copy>.loaded" appears beside the copy.
#include "common/system/windows_headers.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH + 8] = {};
  const DWORD length = ::GetModuleFileNameW(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return FALSE;
  ::lstrcatW(path, L".loaded");
  HANDLE mark = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark != INVALID_HANDLE_VALUE) ::CloseHandle(mark);
  // Refused all the same: a program must not run on with a stand-in.
  return FALSE;
}
