/*
 * Holds the member names and status texts of the reports as compile-time character arrays, so a
 * misspelt constant name fails to compile instead of sending a new key. The arrays are inline, so
 * all translation units that include them share one definition. The first group is listed again as
 * pointers in kAll, while the mirror entry keys and the status texts stand apart from it.
 * AddJsonItem keeps the first value under a key, so two constants with the same spelling would
 * lose one value when added to the same object.
 */
#pragma once
// The statistics vocabulary: every key the reports use, defined once. The
// spellings are the wire format the statistics service stores under, typing
// quirks included ("uac_contine", "download_amazom_size_kb"), so they must
// never be "corrected".
//
// Constants only; any thread.
#include <array>

namespace stats_key {

inline constexpr const char kCommonSoftInstall[] = "common_soft_install";
// The code of the interface language; kSystemLanguage is for the English name of the user's locale
// language, and the two can differ.
inline constexpr const char kLanguage[] = "language";
inline constexpr const char kSystemVersion[] = "system_version";
// Belongs to InstallReportSetup::product_key. The field called product_id goes under kClientId
// instead, so match fields to keys by the struct's comments and not by name.
inline constexpr const char kId[] = "id";
inline constexpr const char kType[] = "type";
inline constexpr const char kVersion[] = "version";
inline constexpr const char kClientId[] = "client_id";
inline constexpr const char kAppName[] = "app_name";
inline constexpr const char kInstallWay[] = "install_way";
inline constexpr const char kStartMode[] = "start_mode";
inline constexpr const char kMachineId[] = "machine_id";
inline constexpr const char kTokenId[] = "token_id";
inline constexpr const char kMail[] = "mail";
inline constexpr const char kUseCookiesToken[] = "use_cookies_token";
inline constexpr const char kUseCookiesTokenError[] = "use_cookies_token_error";
inline constexpr const char kHasTesmarCookie[] = "has_tesmar_cookie";
inline constexpr const char kHasCarrowindCookie[] = "has_carrowind_cookie";
// An empty close way in the final record is sent as "other", so a missing value can still be told
// from the named ways.
inline constexpr const char kCloseWay[] = "close_way";
inline constexpr const char kInstallType[] = "install_type";
inline constexpr const char kDataVersion[] = "data_version";
inline constexpr const char kUuid[] = "uuid";
inline constexpr const char kSource[] = "source";
inline constexpr const char kOption[] = "option";
inline constexpr const char kSystemType[] = "system_type";
inline constexpr const char kSystemLanguage[] = "system_language";
inline constexpr const char kInstallStatus[] = "install_status";
inline constexpr const char kInstallStep[] = "install_step";
inline constexpr const char kLocaltime[] = "localtime";
inline constexpr const char kDownloadLastError[] = "download_last_error";
inline constexpr const char kInstallLastError[] = "install_last_error";
inline constexpr const char kAmazonDownload[] = "amazon_download";
inline constexpr const char kShowThankyou[] = "show_thankyou";
inline constexpr const char kDownloadSecond[] = "download_second";
inline constexpr const char kDownloadTimeString[] = "download_time_string";
inline constexpr const char kProgressRate[] = "progress_rate";
inline constexpr const char kSpeed[] = "speed";
inline constexpr const char kAverageSpeed[] = "average_speed";
inline constexpr const char kSpeedString[] = "speed_string";
inline constexpr const char kAverageSpeedString[] = "average_speed_string";
inline constexpr const char kInstallSecond[] = "install_second";
inline constexpr const char kInstallTimeString[] = "install_time_string";
inline constexpr const char kAppRunSecond[] = "app_run_second";
inline constexpr const char kAppRuntimeString[] = "app_runtime_string";
inline constexpr const char kAutoInstall[] = "auto_install";
// A normalised final record has this false whenever auto_run_app is set, so the two are not both
// true there.
inline constexpr const char kRunApp[] = "run_app";
inline constexpr const char kAutoRunApp[] = "auto_run_app";
// Belongs to InstallReportSetup::auto_install, whereas FinalReportRecord has a field of the same
// name for a start by the countdown.
inline constexpr const char kSilent[] = "silent";
// The record's default of -1 means that no product start was attempted through ShellExecute.
inline constexpr const char kShellexeReturn[] = "shellexe_return";
inline constexpr const char kUacContine[] = "uac_contine";
inline constexpr const char kUacShow[] = "uac_show";
inline constexpr const char kUacDlgContine[] = "uac_dlg_contine";
inline constexpr const char kUacDlgShow[] = "uac_dlg_show";
inline constexpr const char kChangeInstallPath[] = "change_install_path";
// add_plan and create_desktop default to true in FinalReportRecord, unlike its other flags, so a
// record left unfilled describes both boxes as ticked.
inline constexpr const char kAddPlan[] = "add_plan";
inline constexpr const char kCreateDesktop[] = "create_desktop";
inline constexpr const char kCurlError[] = "curl_error";
inline constexpr const char kLastFailLink[] = "last_fail_link";
inline constexpr const char kRepairLink[] = "repair_link";
// Five keys from here on are spelt "amazom", while kAmazonDownload and the mirror entry keys use
// "amazon"; a text search for one form misses the other.
inline constexpr const char kDownloadAmazomSizeKb[] = "download_amazom_size_kb";
inline constexpr const char kRepairUseAmazom[] = "repair_use_amazom";
inline constexpr const char kFailUseAmazom[] = "fail_use_amazom";
inline constexpr const char kTimeoutUseAmazom[] = "timeout_use_amazom";
inline constexpr const char kSuccessUseAmazom[] = "success_use_amazom";
inline constexpr const char kAllUrlInfo[] = "all_url_info";
inline constexpr const char kUsedUrlInfo[] = "used_url_info";
inline constexpr const char kAllUrlInfoStr[] = "all_url_info_str";
inline constexpr const char kUsedUrlInfoStr[] = "used_url_info_str";
inline constexpr const char kFullUninstall[] = "full_uninstall";
inline constexpr const char kDetailFailureReason[] = "detail_failure_reason";
inline constexpr const char kUninstallDetailReason[] = "uninstall_detail_reason";
inline constexpr const char kUninstallReason[] = "uninstall_reason";
// A key added to this group must also go into kAll with the array size raised. More than 72
// initialisers do not compile, but a size larger than the list leaves null pointers at the end.
inline constexpr const char kAppFrom[] = "app_from";

// The whole vocabulary in definition order (72 keys).
inline constexpr std::array<const char*, 72> kAll = {
    kCommonSoftInstall, kLanguage, kSystemVersion, kId, kType, kVersion, kClientId, kAppName,
    kInstallWay, kStartMode, kMachineId, kTokenId, kMail, kUseCookiesToken, kUseCookiesTokenError,
    kHasTesmarCookie, kHasCarrowindCookie, kCloseWay, kInstallType, kDataVersion, kUuid, kSource,
    kOption, kSystemType, kSystemLanguage, kInstallStatus, kInstallStep, kLocaltime,
    kDownloadLastError, kInstallLastError, kAmazonDownload, kShowThankyou, kDownloadSecond,
    kDownloadTimeString, kProgressRate, kSpeed, kAverageSpeed, kSpeedString, kAverageSpeedString,
    kInstallSecond, kInstallTimeString, kAppRunSecond, kAppRuntimeString, kAutoInstall, kRunApp,
    kAutoRunApp, kSilent, kShellexeReturn, kUacContine, kUacShow, kUacDlgContine, kUacDlgShow,
    kChangeInstallPath, kAddPlan, kCreateDesktop, kCurlError, kLastFailLink, kRepairLink,
    kDownloadAmazomSizeKb, kRepairUseAmazom, kFailUseAmazom, kTimeoutUseAmazom, kSuccessUseAmazom,
    kAllUrlInfo, kUsedUrlInfo, kAllUrlInfoStr, kUsedUrlInfoStr, kFullUninstall, kDetailFailureReason,
    kUninstallDetailReason, kUninstallReason, kAppFrom,
};

// Keys of the mirror entries (not part of the vocabulary above).
inline constexpr const char kInvalid[] = "invalid";
// Carries UrlCfg::host, the same text SwitchReasonList compares to find a mirror's records.
inline constexpr const char kDomain[] = "domain";
inline constexpr const char kPingTime[] = "ping_time";
// Sent as the number 1 or 0, as are "invalid" and "is_full", and not as yes/no text.
inline constexpr const char kPing[] = "ping";
inline constexpr const char kIsFull[] = "is_full";
// From expected_size, while kWebFileSizeKb comes from reported_size. Both round down to whole
// kilobytes, so 2048 and 3071 bytes both appear as 2 and a small difference does not show.
inline constexpr const char kCfgFileSizeKb[] = "cfg_file_size_kb";
inline constexpr const char kWebFileSizeKb[] = "web_file_size_kb";
inline constexpr const char kDownloadFileSizeKb[] = "download_file_size_kb";
// Sent as the text "true" or "false" in the JSON entry, but as 1 or 0 in the used-mirror summary.
inline constexpr const char kSwitchAmazon[] = "switch_amazon";
// The text keeps the comma after its last reason, and is empty exactly when kSwitchAmazon is
// "false".
inline constexpr const char kSwitchAmazonReason[] = "switch_amazon_reason";

// The status texts of ReportStatus ("donwload_cancel" is the wire spelling).
inline constexpr const char kStatusStart[] = "start";
inline constexpr const char kStatusCancel[] = "cancel";
inline constexpr const char kStatusDownloadCancel[] = "donwload_cancel";
inline constexpr const char kStatusSuccess[] = "success";
// Rests on the UAC-cancel mark, which PrepareFinalReport takes from the final record before it
// works out the status.
inline constexpr const char kStatusUacCancel[] = "uac_cancel";
inline constexpr const char kStatusInstallCancel[] = "install_cancel";
inline constexpr const char kStatusInstallFail[] = "install_fail";
// The capital L is part of the sent text, so an exact comparison with "download_fail" does not
// match.
inline constexpr const char kStatusDownloadFail[] = "downLoad_fail";

}  // namespace stats_key
