/*
 * Turns version numbers and system facts into codes, mask bits and short names by fixed rules. The
 * platform sources supply the raw input through GetWindowsVersionNumbers,
 * NativeProcessorArchitecture and ReadOsVersionFacts. GetOsVersionCode passes the facts it reads
 * to OsVersionCodeFor, which picks a rule set by platform id. The only shared state is the kept
 * version code, an atomic in which 0 means that nothing is kept.
 */
#include "common/system/windows_facts.h"

#include <atomic>

namespace {

constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows9x = 1;
constexpr uint32_t kPlatformNt = 2;
constexpr uint32_t kFirstWindows11Build = 22000;

std::atomic<int> g_kept_os_version_code{0};

// The high bits can carry flags: 0xF0004A65 is build 19045 once masked, but unmasked it would
// compare as above 22000 and pass for Windows 11.
uint32_t LowBuild(uint32_t build) { return build & 0xFFFF; }

// A text shorter than two characters gives the null character, which matches no edition letter.
wchar_t SecondCharacter(const std::wstring& text) { return text.size() >= 2 ? text[1] : L'\0'; }

// Windows 95, 98 and ME; a later matching rule overrides an earlier one.
int Windows9xCode(const OsVersionFacts& f) {
  int code = 0;
  wchar_t edition = SecondCharacter(f.service_pack);
  if (f.reported_major == 4 && f.reported_minor == 0) {
    code = 2;
    if (edition == L'C' || edition == L'B') code = 3;
  }
  if (f.reported_major == 4 && f.reported_minor == 10) {
    code = 4;
    if (edition == L'A') code = 5;
  }
  if (f.reported_major == 4 && f.reported_minor == 90) code = 6;
  return code;
}

// Windows 8 and later report 6.2 to programs without a manifest; the real
// version tells them apart. Without ntdll only the reported one is left.
int Windows8OrLaterCode(const OsVersionFacts& f, int code) {
  bool workstation = f.product_type == kProductTypeWorkstation;
  if (!f.ntdll_loaded) return workstation ? 18 : 17;
  // WindowsNtCode passes 0 as the code, so a real version that is unknown, or not listed below,
  // stays unrecognised.
  if (!f.real_version_known) return code;
  if (f.real_major == 6 && f.real_minor == 2) return 18;
  if (f.real_major == 6 && f.real_minor == 3) return 20;
  if (f.real_major == 10 && f.real_minor == 0) return 22;
  return code;
}

// NT family; the tests run in this order and a later match overrides.
int WindowsNtCode(const OsVersionFacts& f) {
  const uint32_t major = f.reported_major;
  const uint32_t minor = f.reported_minor;
  const bool workstation = f.product_type == kProductTypeWorkstation;
  int code = 0;
  // A reported 6.2 with a real 10.0 gives 22. None of the later tests matches a major of 6 or more
  // with a minor of 2 or more, so this result stands.
  if (major >= 6 && minor >= 2) code = Windows8OrLaterCode(f, code);
  if (major == 6 && minor == 1) code = workstation ? 16 : 15;
  if (major == 6 && minor == 0) code = workstation ? 13 : 14;
  if (major == 5 && minor == 2) {
    // Tested before the workstation case, so the R2 metric decides whatever the product type and
    // architecture say.
    if (f.server_r2) {
      code = 12;
    } else if (workstation && f.architecture == kArchitectureAmd64) {
      code = 10;
    } else {
      code = 11;
    }
  }
  if (major == 5 && minor == 1) code = 9;
  if (major == 5 && minor == 0) code = 8;
  // The tests above gave 5.0, 5.1 and 5.2 a non-zero code, so this catches only a 5.x with a
  // higher minor.
  if (major == 5 && code == 0) code = 10;
  if (major <= 4) code = 7;
  return code;
}

}  // namespace

bool IsArchitecture64Bit(uint16_t architecture) {
  return architecture == kArchitectureAmd64 || architecture == kArchitectureIa64;
}

bool Is64BitWindows() { return IsArchitecture64Bit(NativeProcessorArchitecture()); }

uint32_t WindowsVersionBit(uint32_t major, uint32_t minor, uint32_t build) {
  // The build has to be tested before the major number, because Windows 11 still calls itself 10.0
  // and would otherwise get the Windows 10 bit.
  if (LowBuild(build) >= kFirstWindows11Build) return 64;
  if (major >= 10) return 32;
  if (major < 6) return 1;
  if (major != 6) return 0;  // 7 to 9: no such Windows
  switch (minor) {
    case 3: return 16;
    case 2: return 8;
    case 1: return 4;
    case 0: return 2;
    default: return 0;
  }
}

const char* WindowsVersionNameFor(uint32_t major, uint32_t minor, uint32_t build) {
  if (LowBuild(build) >= kFirstWindows11Build) return "win11";
  if (major >= 10) return "win10";
  if (major != 6) return "xp";
  switch (minor) {
    case 3: return "win8.1";
    case 2: return "win8";
    case 1: return "win7";
    case 0: return "vista";
    default: return "unknown";
  }
}

bool IsWindows7OrLaterVersion(uint32_t major, uint32_t minor) { return major > 6 || (major == 6 && minor >= 1); }

// The upper six bits hold the sublanguage: 0x0407 (Germany) and 0x0C07 (Austria) both give 7.
uint16_t PrimaryLanguageOf(uint16_t lang_id) { return static_cast<uint16_t>(lang_id & 0x3FF); }

int OsVersionCodeFor(const OsVersionFacts& facts) {
  switch (facts.platform_id) {
    case kPlatformWin32s: return 1;
    case kPlatformWindows9x: return Windows9xCode(facts);
    case kPlatformNt: return WindowsNtCode(facts);
    default: return 0;
  }
}

std::string GetWindowsVersionName() {
  uint32_t major = 0, minor = 0, build = 0;
  GetWindowsVersionNumbers(&major, &minor, &build);
  return WindowsVersionNameFor(major, minor, build);
}

int GetOsVersionCode() {
  int kept = g_kept_os_version_code.load();
  if (kept != 0) return kept;
  OsVersionFacts facts;
  if (!ReadOsVersionFacts(&facts)) return 0;
  int code = OsVersionCodeFor(facts);
  // 0 is not kept: the next call asks the system again.
  if (code != 0) g_kept_os_version_code.store(code);
  return code;
}

void ForgetKeptOsVersionCode() { g_kept_os_version_code.store(0); }
