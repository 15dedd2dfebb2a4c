#pragma once
// Facts about the running Windows that the engine, the window and the reports
// ask for: 64-bit or not, the version as numbers, as a short name and as a
// numeric code, whether it is Windows 7 or later, and the system language.
//
// The first group reads the system (windows_facts_win.cpp). Host builds answer
// with stand-in values that describe 64-bit Windows 10 build 19045, English
// (United States), and that tests may change (host_windows_facts.h). The
// second group is the pure logic behind the answers, the same on every
// platform.
//
// Threads: every function may be called from any thread. Only the version
// code is kept between calls (it is computed once, and a race computes it
// twice with the same result); the rest is read at every call.
#include <cstdint>
#include <string>

// SYSTEM_INFO.wProcessorArchitecture values the program distinguishes.
constexpr uint16_t kArchitectureIntel = 0;
constexpr uint16_t kArchitectureIa64 = 6;
constexpr uint16_t kArchitectureAmd64 = 9;
constexpr uint16_t kArchitectureArm64 = 12;

// OSVERSIONINFOEXW.wProductType of a workstation (not a server).
constexpr uint8_t kProductTypeWorkstation = 1;

// --- Read from the system ---------------------------------------------------

// The processor architecture of the system (not of this 32-bit process under
// WOW64): GetNativeSystemInfo when kernel32 exports it, else GetSystemInfo.
uint16_t NativeProcessorArchitecture();

// True when the native architecture is AMD64 or IA64; false on ARM64.
bool Is64BitWindows();

// The real version numbers (RtlGetNtVersionNumbers from ntdll, which does not
// lie to programs without a compatibility manifest; GetVersionExW when it
// answers nothing). The build is reduced to its low 16 bits.
void GetWindowsVersionNumbers(uint32_t* major, uint32_t* minor, uint32_t* build);

// "win11", "win10", "win8.1", "win8", "win7", "vista", "xp" or "unknown" for
// the numbers above.
std::string GetWindowsVersionName();

// True for Windows 7 and every later version. Logs "Window Version : %d,%d"
// with the numbers it went by.
bool IsWindows7OrLater();

// The numeric version code (22 for Windows 10 and 11, 20 for 8.1, 16 for 7,
// see OsVersionCodeFor), or 0 when not known. A non-zero code is kept for
// the life of the process.
int GetOsVersionCode();

// GetSystemDefaultLangID.
uint16_t SystemDefaultLangId();

// --- Pure logic ---------------------------------------------------------------

bool IsArchitecture64Bit(uint16_t architecture);

// The bit of a Windows version in a mask of supported versions: build 22000
// or above 64; major 10 or above 32; 6.3 16; 6.2 8; 6.1 4; 6.0 2; another 6.x
// 0; major below 6 1. Only the low 16 bits of the build count.
uint32_t WindowsVersionBit(uint32_t major, uint32_t minor, uint32_t build);

// The short name for a version, by the order of the rules of
// GetWindowsVersionName: build >= 22000 first, then major >= 10, then 6.x.
const char* WindowsVersionNameFor(uint32_t major, uint32_t minor, uint32_t build);

bool IsWindows7OrLaterVersion(uint32_t major, uint32_t minor);

// The primary language of a language id (its low 10 bits): 7 German,
// 17 Japanese, 4 Chinese, 9 English.
uint16_t PrimaryLanguageOf(uint16_t lang_id);

// What the version code is computed from: the version GetVersionExW reports
// (Windows 8 and later report 6.2 to programs without a manifest), the real
// version from ntdll, and a few system facts.
struct OsVersionFacts {
  uint32_t platform_id = 0;  // 0 Win32s, 1 Windows 9x, 2 NT
  uint32_t reported_major = 0;
  uint32_t reported_minor = 0;
  std::wstring service_pack;  // szCSDVersion; on 9x its second character tells editions apart
  uint8_t product_type = 0;   // kProductTypeWorkstation or a server type
  bool server_r2 = false;     // GetSystemMetrics(SM_SERVERR2) != 0
  uint16_t architecture = kArchitectureIntel;
  bool ntdll_loaded = false;        // "ntdll.dll" could be loaded
  bool real_version_known = false;  // and it exports RtlGetNtVersionNumbers
  uint32_t real_major = 0;
  uint32_t real_minor = 0;
};

// The version code:
//   1 Win32s; 2 95; 3 95 OSR2; 4 98; 5 98 SE; 6 ME; 7 NT 4 or older;
//   8 2000; 9 XP; 10 XP 64-Bit (and any other 5.x); 11 Server 2003;
//   12 Server 2003 R2; 13 Vista; 14 Server 2008; 15 Server 2008 R2; 16 7;
//   17 Server 2012; 18 8; 20 8.1; 22 10 and 11; 0 not recognised.
// Codes 19 and 21 are never produced. A reported 10.0 (a compatibility
// setting that lifts the version lie) is not recognised and gives 0.
int OsVersionCodeFor(const OsVersionFacts& facts);

// The platform part of GetOsVersionCode: false when the system answers no
// version at all (GetVersionExW fails in both structure sizes).
bool ReadOsVersionFacts(OsVersionFacts* facts);

// Drops the kept version code so the next GetOsVersionCode computes it again
// (used by tests that change the host stand-in).
void ForgetKeptOsVersionCode();
