/*
 * Gives the rest of the program plain functions over the one configuration object and works out
 * answers that need more than one value. A simple accessor forwards to the object, and its wide
 * variant converts the narrow result, so both come from one source. The composite answers come
 * mostly in pairs: one function gathers the product's values and the machine's facts, and its
 * partner decides from its arguments alone. Windows support, for example, runs from the raw mask
 * through normalising to a test of the running version's bit.
 */
#include "app/config/product_config_access.h"

#include "app/config/norvik_screen_recorder_product_config.h"
#include "common/system/path_join.h"
#include "common/system/windows_facts.h"
#include "common/text/text_convert.h"

namespace {

constexpr int kPlatformModeX64Everywhere = 16;
constexpr int kPlatformModeX64On64BitWindows = 17;
constexpr int kEveryWindowsVersion = 255;
// Bits 0 to 6, which is 127. The value 255 also has bit 7 set and is handled apart from these.
constexpr int kKnownWindowsVersionBits = 0x7F;

}  // namespace

const IProductConfig& GetProductConfig() {
  // The product class is fixed at build time; a function-local static is
  // created exactly once even when threads race for it.
  static const NorvikScreenRecorderProductConfig config;
  return config;
}

std::string GetCompanyName() { return GetProductConfig().GetCompanyName(); }
std::wstring GetCompanyNameW() { return AnsiToWide(GetCompanyName()); }
std::string GetProductName() { return GetProductConfig().GetProductName(); }
std::wstring GetProductNameW() { return AnsiToWide(GetProductName()); }
std::string GetProductTitle() { return GetProductConfig().GetProductTitle(); }
std::wstring GetProductTitleW() { return AnsiToWide(GetProductTitle()); }
std::string GetInstallFolderName() { return GetProductConfig().GetInstallFolderName(); }
std::wstring GetInstallFolderNameW() { return AnsiToWide(GetInstallFolderName()); }
std::string GetDocFolderName() { return GetProductConfig().GetDocFolderName(); }
std::wstring GetDocFolderNameW() { return AnsiToWide(GetDocFolderName()); }
std::string GetStoreInstallFolderName() { return GetProductConfig().GetStoreInstallFolderName(); }
std::wstring GetStoreInstallFolderNameW() { return AnsiToWide(GetStoreInstallFolderName()); }
std::string GetProductId() { return GetProductConfig().GetProductId(); }
std::string GetProductIdX64() { return GetProductConfig().GetProductIdX64(); }
std::string GetLegacyUninstallKeyName() { return GetProductConfig().GetLegacyUninstallKeyName(); }
std::string GetMainExeName() { return GetProductConfig().GetMainExeName(); }
std::wstring GetMainExeNameW() { return AnsiToWide(GetMainExeName()); }
std::string GetMainExeNameX64() { return GetProductConfig().GetMainExeNameX64(); }
std::wstring GetMainExeNameX64W() { return AnsiToWide(GetMainExeNameX64()); }
int GetPlatformMode() { return GetProductConfig().GetPlatformMode(); }
int GetSupportedWindowsMask() { return GetProductConfig().GetSupportedWindowsMask(); }
std::string GetProductKey() { return GetProductConfig().GetProductKey(); }
std::string GetWebDomain() { return GetProductConfig().GetWebDomain(); }
std::string GetStatsUrl() { return GetProductConfig().GetStatsUrl(); }
std::string GetDisplayDomain() { return GetProductConfig().GetDisplayDomain(); }
std::wstring GetDisplayDomainW() { return AnsiToWide(GetDisplayDomain()); }
std::string GetPrivacyUrl() { return GetProductConfig().GetPrivacyUrl(); }
std::wstring GetPrivacyUrlW() { return AnsiToWide(GetPrivacyUrl()); }
std::string GetTermsUrl() { return GetProductConfig().GetTermsUrl(); }
std::wstring GetTermsUrlW() { return AnsiToWide(GetTermsUrl()); }
std::string GetHomeUrl() { return GetProductConfig().GetHomeUrl(); }
std::wstring GetHomeUrlW() { return AnsiToWide(GetHomeUrl()); }
std::string GetHelpDomain() { return GetProductConfig().GetHelpDomain(); }
std::string GetCompanionProductKeyName() { return GetProductConfig().GetCompanionProductKeyName(); }
std::string GetThankYouUrl() { return GetProductConfig().GetThankYouUrl(); }
std::string GetThankYouUrlX64() { return GetProductConfig().GetThankYouUrlX64(); }
std::string GetThankYouUrlCompanion() { return GetProductConfig().GetThankYouUrlCompanion(); }
std::string GetThankYouUrlCompanionX64() { return GetProductConfig().GetThankYouUrlCompanionX64(); }
std::string GetThankYouUrlAlt() { return GetProductConfig().GetThankYouUrlAlt(); }
std::string GetThankYouUrlAltX64() { return GetProductConfig().GetThankYouUrlAltX64(); }
std::string GetThankYouUrlAuto() { return GetProductConfig().GetThankYouUrlAuto(); }
std::string GetThankYouUrlAutoX64() { return GetProductConfig().GetThankYouUrlAutoX64(); }
std::string GetThankYouUrlCompanionAlt() { return GetProductConfig().GetThankYouUrlCompanionAlt(); }
std::string GetThankYouUrlCompanionAltX64() { return GetProductConfig().GetThankYouUrlCompanionAltX64(); }
std::string GetCloseActionUrl() { return GetProductConfig().GetCloseActionUrl(); }
bool UseLargeLayout() { return GetProductConfig().UseLargeLayout(); }
std::vector<ExtraOptionRow> GetExtraOptions() { return GetProductConfig().GetExtraOptions(); }
std::vector<ExtraOptionRow> GetExtraOptions2() { return GetProductConfig().GetExtraOptions2(); }
ButtonColors GetButtonColors() { return GetProductConfig().GetButtonColors(); }
PageColors GetPageColors() { return GetProductConfig().GetPageColors(); }

// With this product's mode 16 the answer is true whatever Is64BitWindows() returns; the machine
// matters only for mode 17.
bool IsX64Build() { return IsX64BuildFor(GetPlatformMode(), Is64BitWindows()); }

bool IsX64BuildFor(int platform_mode, bool is_64bit_windows) {
  if (platform_mode == kPlatformModeX64On64BitWindows) return is_64bit_windows;
  return platform_mode == kPlatformModeX64Everywhere;
}

int GetPlatformClass() { return PlatformClassFor(GetPlatformMode()); }

// Looks at the mode alone: 17 gives class 2 even on 32-bit Windows, where IsX64BuildFor returns
// false. A caller that needs to know which build is installed must ask that as well.
int PlatformClassFor(int platform_mode) {
  switch (platform_mode) {
    case kPlatformModeX64On64BitWindows: return 2;
    case kPlatformModeX64Everywhere: return 1;
    default: return 0;
  }
}

int GetSupportedWindows() { return SupportedWindowsFor(GetSupportedWindowsMask()); }

int SupportedWindowsFor(int supported_windows_mask) {
  // This test has to come before the masking, which would turn 255 into 127 and lose its meaning
  // of every version. Other values just lose their high bits: 131 (0x83) becomes 3.
  if (supported_windows_mask == kEveryWindowsVersion) return kEveryWindowsVersion;
  return supported_windows_mask & kKnownWindowsVersionBits;
}

// Expects a mask that has been through SupportedWindowsFor. With mask 6, version bit 4 gives 6 & 4
// = 4 and is accepted, while bit 1 gives 0 and is refused.
bool IsWindowsVersionSupported(int supported_windows, uint32_t version_bit) {
  if (supported_windows == kEveryWindowsVersion) return true;
  return (static_cast<uint32_t>(supported_windows) & version_bit) != 0;
}

bool IsWindowsSupportedFor(bool windows7_or_later, uint32_t major, uint32_t minor, uint32_t build,
                           int supported_windows) {
  // Checked before the mask, because a mask of 255 would accept an older Windows too.
  if (!windows7_or_later) return false;
  return IsWindowsVersionSupported(supported_windows, WindowsVersionBit(major, minor, build));
}

bool IsRunningWindowsSupported() {
  // Returns before the version numbers are read. Past this point the Windows 7 condition is known
  // to hold, which is why the last call passes a literal true.
  if (!IsWindows7OrLater()) return false;
  uint32_t major = 0, minor = 0, build = 0;
  GetWindowsVersionNumbers(&major, &minor, &build);
  return IsWindowsSupportedFor(true, major, minor, build, GetSupportedWindows());
}

std::vector<std::wstring> GetProcessesToClose() { return SplitProcessNames(GetProductConfig().GetProcessesToClose()); }

// This product keeps the base class's empty text, so the list is empty.
std::vector<std::wstring> GetExtraProcessesToClose() {
  return SplitProcessNames(GetProductConfig().GetExtraProcessesToClose());
}

// Keeps order and duplicates and trims nothing. For "a.exe,,b.exe" (12 characters) the pieces are
// 0 to 5, which is kept, 6 to 6, which is empty and dropped, and 7 to 12, which is kept; start
// then becomes 13 and the loop ends. Empty text takes one pass and gives an empty list.
std::vector<std::wstring> SplitProcessNames(const std::string& comma_separated) {
  std::vector<std::wstring> names;
  size_t start = 0;
  while (start <= comma_separated.size()) {
    size_t comma = comma_separated.find(',', start);
    // The last piece has no comma after it, so the end of the text stands in for one. Left at
    // npos, the value would wrap to 0 when 1 is added below, and the loop would start again from
    // the beginning without end.
    if (comma == std::string::npos) comma = comma_separated.size();
    if (comma > start) names.push_back(AnsiToWide(comma_separated.substr(start, comma - start)));
    start = comma + 1;
  }
  return names;
}

// The four arguments passed on share one type, so a swapped pair would still compile; keep them in
// the order company, install folder, store folder, app source.
std::wstring DefaultInstallRelativeFolder(const std::string& app_source) {
  const IProductConfig& config = GetProductConfig();
  return DefaultInstallRelativeFolderFor(config.GetCompanyName(), config.GetInstallFolderName(),
                                         config.GetStoreInstallFolderName(), app_source);
}

std::wstring DefaultInstallRelativeFolderFor(const std::string& company, const std::string& install_folder,
                                             const std::string& store_folder, const std::string& app_source) {
  // The comparison is exact and case-sensitive, so "WinStore" would get the ordinary folder. The
  // store folder is used without the company folder, even when a company name is set.
  if (app_source == kStoreAppSource) return AnsiToWide(store_folder);
  // Without a company there is no outer folder to join, so the install folder name stands alone.
  if (company.empty()) return AnsiToWide(install_folder);
  return PathJoin(AnsiToWide(company), AnsiToWide(install_folder));
}
