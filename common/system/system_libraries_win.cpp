#include "common/system/system_libraries_win.h"

#include <delayimp.h>

#include <string>

namespace {

// Both appeared with Windows 8 and reached Windows 7 with update KB2533623;
// on a Windows 7 without it they are missing and the calls below fall back.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

template <typename Fn>
Fn LookUp(HMODULE module, const char* name) {
  // GetProcAddress answers a generic FARPROC; the detour through void* keeps
  // the cast to the real signature free of function-type warnings.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

std::wstring SystemFolderPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  return path + name;
}

// The delay-load helper calls this before it loads an import; a module
// returned here is used instead of its own LoadLibrary by bare name.
FARPROC WINAPI BeforeDelayLoad(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
  wchar_t name[MAX_PATH] = {};
  if (::MultiByteToWideChar(CP_ACP, 0, info->szDll, -1, name, MAX_PATH) == 0) return nullptr;
  return reinterpret_cast<FARPROC>(LoadSystemLibrary(name));
}

}  // namespace

bool RestrictLibrarySearchToSystem() {
  __pfnDliNotifyHook2 = &BeforeDelayLoad;
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  auto set_default = LookUp<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories");
  if (set_default != nullptr && set_default(kSearchSystem32)) return true;
  // Without it the program's own folder stays first in the search order for
  // bare names; only the current folder can be taken out. Delay-loaded
  // imports and LoadSystemLibrary use full system-folder paths then.
  return ::SetDllDirectoryW(L"") != FALSE;
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  // A bare name lets the activation context of the program's manifest
  // redirect it (Common Controls 6); the flag keeps the search itself in the
  // system folder.
  if (HMODULE module = ::LoadLibraryExW(name, nullptr, kSearchSystem32)) return module;
  if (::GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
  // An older system that does not know the flag: the full path of the
  // system folder's copy.
  const std::wstring path = SystemFolderPath(name);
  return path.empty() ? nullptr : ::LoadLibraryW(path.c_str());
}
