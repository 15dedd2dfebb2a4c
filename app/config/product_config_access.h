#pragma once
// The way every part of the program reaches the product configuration: the
// single configuration object, one free function per operation (with a wide
// "W" variant, converted from the ANSI code page, where callers need wide
// text), and the composite answers built from several operations.
//
// Threads: GetProductConfig creates the object on its first call, safely
// from any thread; every function here may be called from any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "app/config/product_config.h"

// The process's configuration object; created on first call, never replaced,
// alive until the process ends.
const IProductConfig& GetProductConfig();

// --- One accessor per operation ---------------------------------------------

std::string GetCompanyName();
std::wstring GetCompanyNameW();
std::string GetProductName();
std::wstring GetProductNameW();
std::string GetProductTitle();
std::wstring GetProductTitleW();
std::string GetInstallFolderName();
std::wstring GetInstallFolderNameW();
std::string GetDocFolderName();
std::wstring GetDocFolderNameW();
std::string GetStoreInstallFolderName();
std::wstring GetStoreInstallFolderNameW();
std::string GetProductId();
std::string GetProductIdX64();
std::string GetLegacyUninstallKeyName();
std::string GetMainExeName();
std::wstring GetMainExeNameW();
std::string GetMainExeNameX64();
std::wstring GetMainExeNameX64W();
int GetPlatformMode();
int GetSupportedWindowsMask();
// Operations 13 and 14 are offered as name lists (see below); their raw texts
// are GetProductConfig().GetProcessesToClose() and ...GetExtraProcessesToClose().
std::string GetProductKey();
std::string GetWebDomain();
std::string GetStatsUrl();
std::string GetDisplayDomain();
std::wstring GetDisplayDomainW();
std::string GetPrivacyUrl();
std::wstring GetPrivacyUrlW();
std::string GetTermsUrl();
std::wstring GetTermsUrlW();
std::string GetHomeUrl();
std::wstring GetHomeUrlW();
std::string GetHelpDomain();
std::string GetCompanionProductKeyName();
std::string GetThankYouUrl();
std::string GetThankYouUrlX64();
std::string GetThankYouUrlCompanion();
std::string GetThankYouUrlCompanionX64();
std::string GetThankYouUrlAlt();
std::string GetThankYouUrlAltX64();
std::string GetThankYouUrlAuto();
std::string GetThankYouUrlAutoX64();
std::string GetThankYouUrlCompanionAlt();
std::string GetThankYouUrlCompanionAltX64();
std::string GetCloseActionUrl();
bool UseLargeLayout();
std::vector<ExtraOptionRow> GetExtraOptions();
std::vector<ExtraOptionRow> GetExtraOptions2();
ButtonColors GetButtonColors();
PageColors GetPageColors();

// --- Composite answers ------------------------------------------------------

// Platform mode 16 installs the 64-bit build everywhere, 17 only on 64-bit
// Windows, anything else never. Read once by the setup window at start.
bool IsX64Build();
bool IsX64BuildFor(int platform_mode, bool is_64bit_windows);

// 17 -> 2, 16 -> 1, other -> 0. Class 2 with the 64-bit build installed adds
// " (x64)" to the Uninstall key name.
int GetPlatformClass();
int PlatformClassFor(int platform_mode);

// The mask of Windows versions accepted: 255 stays 255 (every version),
// otherwise only bits 0 to 6 count.
int GetSupportedWindows();
int SupportedWindowsFor(int supported_windows_mask);
// Whether a version with `version_bit` (WindowsVersionBit of
// common/system/windows_facts.h) is accepted by the mask; 255 accepts every
// version, even one whose bit is 0.
bool IsWindowsVersionSupported(int supported_windows, uint32_t version_bit);
// Whether this product may be installed on a Windows: never before Windows
// 7, otherwise when the version's bit is accepted by the mask.
bool IsWindowsSupportedFor(bool windows7_or_later, uint32_t major, uint32_t minor, uint32_t build,
                           int supported_windows);
// The same question for the running Windows and this product.
bool IsRunningWindowsSupported();

// Executable names of product processes to end, in configuration order.
std::vector<std::wstring> GetProcessesToClose();
std::vector<std::wstring> GetExtraProcessesToClose();
// Splits a comma-separated name list; empty pieces are dropped.
std::vector<std::wstring> SplitProcessNames(const std::string& comma_separated);

// The app source of the store edition.
constexpr const char* kStoreAppSource = "winstore";

// The install folder relative to Program Files: the store folder name for the
// store edition, else the install folder name under the company folder (when
// the company name is not empty), joined with the platform separator.
std::wstring DefaultInstallRelativeFolder(const std::string& app_source);
std::wstring DefaultInstallRelativeFolderFor(const std::string& company, const std::string& install_folder,
                                             const std::string& store_folder, const std::string& app_source);
