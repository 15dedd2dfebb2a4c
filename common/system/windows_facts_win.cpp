/*
 * Reads version, architecture and language from Windows and leaves their interpretation to the
 * pure rules in windows_facts.cpp. A version can come from ntdll, GetVersionExW or the workstation
 * service, and the functions that need one differ in which they ask and in what order.
 * VersionNumbers starts at zero, so a major of 0 means that no source has answered yet. Exports
 * that may be absent are looked up at run time, and ScopedHandle frees the library reference and
 * the network buffer.
 */
#include "common/system/windows_facts.h"
#include "common/system/win_handles.h"

#include <lm.h>

#include "common/log/ilog.h"

namespace {

using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);

// Memory that NetWkstaGetInfo allocates must go back through NetApiBufferFree, not through delete
// or free.
struct NetApiBufferTraits {
  using Handle = void*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle buffer) noexcept { return buffer != nullptr; }
  static void Close(Handle buffer) noexcept { ::NetApiBufferFree(buffer); }
};

// GetProcAddress answers a generic FARPROC; the detour through void* keeps
// the cast to the real signature free of function-type-cast warnings.
template <typename Fn>
Fn LookUp(HMODULE module, const char* name) {
  // A failed module load thus looks to the caller like a missing export: both give a null pointer.
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

struct VersionNumbers {
  DWORD major = 0;
  DWORD minor = 0;
  DWORD build = 0;
};

// The real version from ntdll, which ignores the compatibility manifest.
// False when ntdll cannot be loaded or does not export the function.
bool RealVersionFromNtdll(VersionNumbers* numbers, bool* ntdll_loaded = nullptr) {
  // The reference is dropped on return, so the looked-up pointer is used only within this
  // function.
  ScopedLibrary ntdll(::LoadLibraryW(L"ntdll.dll"));
  if (ntdll_loaded != nullptr) *ntdll_loaded = ntdll.valid();
  auto get_numbers = LookUp<RtlGetNtVersionNumbersFn>(ntdll.get(), "RtlGetNtVersionNumbers");
  // The numbers stay untouched here, which lets callers test for a major of 0 afterwards.
  if (get_numbers == nullptr) return false;
  get_numbers(&numbers->major, &numbers->minor, &numbers->build);
  // The high bits of the build carry flags (0xF0000000 on free builds).
  numbers->build &= 0xFFFF;
  return true;
}

// GetVersionExW with the extended structure (284 bytes), then the plain one.
bool ReportedVersion(OSVERSIONINFOEXW* info) {
  *info = {};
  // The size tells Windows which structure it may fill, so it must be set before the call and
  // again after the second reset.
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(info))) return true;
  *info = {};
  // The plain structure ends before wProductType, so that field keeps the zero from the reset.
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  return ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(info)) != FALSE;
}

bool ReportedVersionNumbers(VersionNumbers* numbers) {
  OSVERSIONINFOEXW info;
  if (!ReportedVersion(&info)) return false;
  numbers->major = info.dwMajorVersion;
  numbers->minor = info.dwMinorVersion;
  numbers->build = info.dwBuildNumber & 0xFFFF;
  return true;
}

// The workstation service answers the real version on every Windows.
bool WorkstationVersion(VersionNumbers* numbers) {
  LPBYTE raw = nullptr;
  // Level 100 selects the WKSTA_INFO_100 layout read below, and the null server name means this
  // computer.
  NET_API_STATUS status = ::NetWkstaGetInfo(nullptr, 100, &raw);
  // Wrapped before the status is checked, so that the early return frees the buffer too.
  ScopedHandle<NetApiBufferTraits> buffer(raw);
  if (status != NERR_Success || raw == nullptr) return false;
  const auto* info = reinterpret_cast<const WKSTA_INFO_100*>(raw);
  // This level carries no build number, so build keeps its old value; IsWindows7OrLater needs only
  // major and minor.
  numbers->major = info->wki100_ver_major;
  numbers->minor = info->wki100_ver_minor;
  return true;
}

}  // namespace

uint16_t NativeProcessorArchitecture() {
  SYSTEM_INFO info = {};
  // GetModuleHandleW adds no reference, so there is nothing to free; kernel32 stays loaded as long
  // as the process runs.
  auto get_native = LookUp<GetNativeSystemInfoFn>(::GetModuleHandleW(L"kernel32"), "GetNativeSystemInfo");
  if (get_native != nullptr) {
    get_native(&info);
  } else {
    ::GetSystemInfo(&info);
  }
  return info.wProcessorArchitecture;
}

void GetWindowsVersionNumbers(uint32_t* major, uint32_t* minor, uint32_t* build) {
  VersionNumbers numbers;
  RealVersionFromNtdll(&numbers);
  // GetVersionExW is only the second choice, since it may report 6.2 on a later Windows. If it
  // fails as well, the caller receives zeros.
  if (numbers.major == 0) ReportedVersionNumbers(&numbers);
  if (major != nullptr) *major = numbers.major;
  if (minor != nullptr) *minor = numbers.minor;
  if (build != nullptr) *build = numbers.build;
}

bool IsWindows7OrLater() {
  VersionNumbers numbers;
  if (WorkstationVersion(&numbers)) {
    LogPrintf("Window Version : %d,%d", static_cast<int>(numbers.major), static_cast<int>(numbers.minor));
  } else {
    if (RealVersionFromNtdll(&numbers)) {
      LogPrintf("Window Version : %d,%d", static_cast<int>(numbers.major), static_cast<int>(numbers.minor));
    }
    if (numbers.major == 0) ReportedVersionNumbers(&numbers);
  }
  // If no source answered, 0.0 is compared and the result is false.
  return IsWindows7OrLaterVersion(numbers.major, numbers.minor);
}

bool ReadOsVersionFacts(OsVersionFacts* facts) {
  OSVERSIONINFOEXW info;
  if (!ReportedVersion(&info)) return false;
  facts->platform_id = info.dwPlatformId;
  facts->reported_major = info.dwMajorVersion;
  facts->reported_minor = info.dwMinorVersion;
  facts->service_pack = info.szCSDVersion;
  facts->product_type = info.wProductType;  // 0 when only the plain structure answered
  facts->server_r2 = ::GetSystemMetrics(SM_SERVERR2) != 0;
  facts->architecture = NativeProcessorArchitecture();
  VersionNumbers real;
  // The two flags keep apart failures that Windows8OrLaterCode treats differently: without ntdll
  // it gives 17 or 18, without the export it gives 0.
  facts->real_version_known = RealVersionFromNtdll(&real, &facts->ntdll_loaded);
  facts->real_major = real.major;
  facts->real_minor = real.minor;
  return true;
}

uint16_t SystemDefaultLangId() { return ::GetSystemDefaultLangID(); }
