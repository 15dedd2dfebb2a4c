#include "report/record/install_report.h"

#include <boost/format.hpp>

#include "common/system/clock.h"
#include "common/text/size_text.h"
#include "report/record/report_values.h"
#include "report/record/statistics_keys.h"

namespace {

constexpr int kDataVersion = 4003;
constexpr uint32_t kTesmarCookieBit = 0x1;
constexpr uint32_t kCarrowindCookieBit = 0x2;

ReportClock WithDefaults(ReportClock clock) {
  if (!clock.seconds) clock.seconds = [] { return static_cast<int64_t>(TickCountMs() / 1000); };
  if (!clock.local_time) clock.local_time = [] { return LocalTimeNow(); };
  return clock;
}

void AddDuration(cJSON* object, const char* seconds_key, const char* text_key, int64_t seconds) {
  AddJsonNumber(object, seconds_key, static_cast<double>(seconds));
  AddJsonText(object, text_key, DurationText(seconds));
}

}  // namespace

FinalReportRecord NormalisedFinalRecord(FinalReportRecord record) {
  if (record.auto_run_app) record.run_app = false;
  if (record.close_way.empty()) record.close_way = "other";
  return record;
}

InstallReport::InstallReport(InstallReportSetup setup, ReportClock clock)
    : setup_(std::move(setup)),
      clock_(WithDefaults(std::move(clock))),
      uuid_(NewRunIdentifier()),
      version_(VersionWithoutDots(setup_.version_text)) {}

int64_t InstallReport::Now() const { return clock_.seconds(); }

const char* InstallReport::BuildPlatform() const { return PlatformText(setup_.x64_build); }

void InstallReport::MarkStarted() {
  std::lock_guard<std::mutex> lock(mutex_);
  started_ = true;
}

void InstallReport::DownloadStarted() {
  std::lock_guard<std::mutex> lock(mutex_);
  download_start_ = Now();
  download_finished_ = false;
}

void InstallReport::UpdateProgress(int32_t percent, uint64_t speed, uint64_t average_speed, bool using_cdn) {
  std::lock_guard<std::mutex> lock(mutex_);
  progress_rate_ = percent;
  speed_ = speed;
  average_speed_ = average_speed;
  cdn_download_ = using_cdn;
}

void InstallReport::DownloadFinished(const DownloadResultRecord& result) {
  std::lock_guard<std::mutex> lock(mutex_);
  download_end_ = Now();
  download_ = result;
  download_finished_ = true;
}

void InstallReport::InstallStarted() {
  std::lock_guard<std::mutex> lock(mutex_);
  install_start_ = Now();
  install_running_ = true;
}

void InstallReport::InstallFinished(bool success, int32_t error_code, const std::string& error_text,
                                    bool thank_you_shown) {
  std::lock_guard<std::mutex> lock(mutex_);
  install_end_ = Now();
  install_succeeded_ = success;
  install_error_code_ = error_code;
  install_error_text_ = error_text;
  thank_you_shown_ = thank_you_shown;
  install_running_ = false;
}

void InstallReport::SetCookieTokenFlag(bool empty_token) {
  std::lock_guard<std::mutex> lock(mutex_);
  cookie_token_ = empty_token;
}

void InstallReport::SetCookieCheck(int32_t result_code, uint32_t cookie_bits) {
  std::lock_guard<std::mutex> lock(mutex_);
  cookie_check_result_ = result_code;
  cookie_bits_ = cookie_bits;
}

void InstallReport::MarkCookieCheckFinished() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cookie_check_finished_ = true;
  }
  cookie_check_done_.notify_all();
}

bool InstallReport::CookieCheckFinished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cookie_check_finished_;
}

void InstallReport::SetUserDocument(const std::string& document) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_document_ = document;
}

std::string InstallReport::UserDocument() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_document_;
}

void InstallReport::MarkStartReportTime() {
  std::lock_guard<std::mutex> lock(mutex_);
  start_report_time_ = Now();
}

std::string InstallReport::PrepareFinalReport(const FinalReportRecord& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (record.uac_info_present) uac_cancel_ = !record.uac_dlg_contine && !record.uac_contine;
  std::string status = StatusLocked();
  if (download_end_ == 0) download_end_ = Now();
  final_report_time_ = Now();
  return status;
}

std::string InstallReport::ReportStatus() {
  std::lock_guard<std::mutex> lock(mutex_);
  return StatusLocked();
}

std::string InstallReport::StatusLocked() {
  if (!started_) return stats_key::kStatusCancel;
  if (!download_finished_) {
    download_end_ = Now();
    return stats_key::kStatusDownloadCancel;
  }
  if (install_succeeded_) return stats_key::kStatusSuccess;
  if (install_running_) {
    install_end_ = Now();
    return uac_cancel_ ? stats_key::kStatusUacCancel : stats_key::kStatusInstallCancel;
  }
  if (download_.succeeded) return stats_key::kStatusInstallFail;
  return stats_key::kStatusDownloadFail;
}

JsonPtr InstallReport::BuildAppObject() const {
  JsonPtr app = NewJsonObject();
  cJSON* o = app.get();
  AddJsonText(o, stats_key::kLanguage, setup_.interface_language);
  AddJsonText(o, stats_key::kSystemVersion, setup_.windows_version_name);
  AddJsonText(o, stats_key::kId, setup_.product_key);
  AddJsonText(o, stats_key::kType, PlatformText(setup_.x64_build));
  AddJsonText(o, stats_key::kVersion, version_);
  AddJsonText(o, stats_key::kClientId, setup_.product_id);
  AddJsonText(o, stats_key::kAppName, setup_.product_name);
  AddJsonText(o, stats_key::kAppFrom, setup_.app_source);
  AddJsonText(o, stats_key::kMachineId, setup_.machine_id);
  return app;
}

JsonPtr InstallReport::BuildUserObject(const std::string& account, const std::string& token) const {
  JsonPtr user = NewJsonObject();
  AddJsonText(user.get(), stats_key::kMachineId, setup_.machine_id);
  AddJsonText(user.get(), stats_key::kMail, account);
  AddJsonText(user.get(), stats_key::kTokenId, token);
  return user;
}

JsonPtr InstallReport::BuildStartObject(std::chrono::milliseconds cookie_wait) const {
  JsonPtr install = NewJsonObject();
  cJSON* o = install.get();
  AddJsonNumber(o, stats_key::kDataVersion, kDataVersion);
  AddJsonText(o, stats_key::kUuid, uuid_);
  AddJsonText(o, stats_key::kOption, setup_.option);
  AddJsonText(o, stats_key::kSource, setup_.source);
  AddJsonText(o, stats_key::kSystemType, PlatformText(setup_.windows_64bit));
  AddJsonText(o, stats_key::kLocaltime, ReportLocalTimeText(clock_.local_time()));
  AddJsonText(o, stats_key::kInstallStatus, stats_key::kStatusStart);
  AddJsonText(o, stats_key::kInstallType, setup_.install_type);
  AddJsonYesNo(o, stats_key::kSilent, setup_.auto_install);

  // The cookie bits come from the token checker; an unfinished check after
  // the wait is reported with the bits as they are.
  std::unique_lock<std::mutex> lock(mutex_);
  cookie_check_done_.wait_for(lock, cookie_wait, [this] { return cookie_check_finished_; });
  AddJsonYesNo(o, stats_key::kHasTesmarCookie, (cookie_bits_ & kTesmarCookieBit) != 0);
  AddJsonYesNo(o, stats_key::kHasCarrowindCookie, (cookie_bits_ & kCarrowindCookieBit) != 0);
  return install;
}

JsonPtr InstallReport::BuildFinalObject(const FinalReportRecord& given) {
  const FinalReportRecord record = NormalisedFinalRecord(given);
  JsonPtr install = NewJsonObject();
  std::lock_guard<std::mutex> lock(mutex_);
  AddFinalHeadLocked(install.get(), record);
  AddFinalFiguresLocked(install.get(), record);
  AddFinalFailureLocked(install.get(), JsonTextMember(install.get(), stats_key::kInstallStatus));
  AddFinalMirrorsLocked(install.get());
  for (const auto& [key, value] : extra_numbers_) AddJsonNumber(install.get(), key.c_str(), static_cast<double>(value));
  for (const auto& [key, value] : extra_texts_) AddJsonText(install.get(), key.c_str(), value);
  return install;
}

// Keys 1 to 18: identity, status, failure texts and the three durations.
void InstallReport::AddFinalHeadLocked(cJSON* o, const FinalReportRecord&) {
  AddJsonNumber(o, stats_key::kDataVersion, kDataVersion);
  AddJsonText(o, stats_key::kUuid, uuid_);
  AddJsonText(o, stats_key::kOption, setup_.option);
  AddJsonText(o, stats_key::kSource, setup_.source);
  AddJsonText(o, stats_key::kSystemLanguage, setup_.system_language);
  AddJsonText(o, stats_key::kSystemType, PlatformText(setup_.windows_64bit));
  AddJsonText(o, stats_key::kInstallStatus, StatusLocked());
  AddJsonText(o, stats_key::kLocaltime, ReportLocalTimeText(clock_.local_time()));
  AddJsonYesNo(o, stats_key::kAmazonDownload, cdn_download_);
  AddJsonYesNo(o, stats_key::kShowThankyou, thank_you_shown_);
  AddJsonText(o, stats_key::kDownloadLastError, download_.error_name);
  AddJsonText(o, stats_key::kInstallLastError, install_error_text_);
  AddDuration(o, stats_key::kDownloadSecond, stats_key::kDownloadTimeString, download_end_ - download_start_);
  AddDuration(o, stats_key::kInstallSecond, stats_key::kInstallTimeString, install_end_ - install_start_);
  AddDuration(o, stats_key::kAppRunSecond, stats_key::kAppRuntimeString, final_report_time_ - start_report_time_);
}

// Keys 19 to 42: speeds, the window's flags, the cookie fields, CDN figures.
void InstallReport::AddFinalFiguresLocked(cJSON* o, const FinalReportRecord& record) {
  AddJsonNumber(o, stats_key::kProgressRate, progress_rate_);
  AddJsonText(o, stats_key::kSpeedString, SizeText(speed_));
  AddJsonText(o, stats_key::kAverageSpeedString, SizeText(average_speed_));
  AddJsonNumber(o, stats_key::kSpeed, static_cast<double>(speed_));
  AddJsonNumber(o, stats_key::kAverageSpeed, static_cast<double>(average_speed_));
  AddJsonYesNo(o, stats_key::kAutoInstall, record.auto_install);
  AddJsonYesNo(o, stats_key::kRunApp, record.run_app);
  AddJsonYesNo(o, stats_key::kAutoRunApp, record.auto_run_app);
  AddJsonText(o, stats_key::kInstallType, setup_.install_type);
  if (record.uac_info_present) {
    AddJsonYesNo(o, stats_key::kUacContine, record.uac_contine);
    AddJsonYesNo(o, stats_key::kUacShow, record.uac_show);
    AddJsonYesNo(o, stats_key::kUacDlgContine, record.uac_dlg_contine);
    AddJsonYesNo(o, stats_key::kUacDlgShow, record.uac_dlg_show);
  }
  if (record.shellexe_return != -1) AddJsonNumber(o, stats_key::kShellexeReturn, static_cast<double>(record.shellexe_return));
  AddJsonYesNo(o, stats_key::kSilent, setup_.auto_install);
  AddJsonYesNo(o, stats_key::kUseCookiesToken, cookie_token_);
  if (cookie_token_) AddJsonNumber(o, stats_key::kUseCookiesTokenError, cookie_check_result_);
  AddJsonYesNo(o, stats_key::kHasTesmarCookie, (cookie_bits_ & kTesmarCookieBit) != 0);
  AddJsonYesNo(o, stats_key::kHasCarrowindCookie, (cookie_bits_ & kCarrowindCookieBit) != 0);
  AddJsonYesNo(o, stats_key::kChangeInstallPath, record.change_install_path);
  AddJsonYesNo(o, stats_key::kAddPlan, record.add_plan);
  AddJsonYesNo(o, stats_key::kCreateDesktop, record.create_desktop);
  const double cdn_kilobytes = static_cast<double>(static_cast<int64_t>(download_.cdn_kilobytes));
  AddJsonNumber(o, stats_key::kDownloadAmazomSizeKb, cdn_kilobytes);
  AddJsonText(o, stats_key::kVersion, version_);
  AddJsonNumber(o, stats_key::kDownloadAmazomSizeKb, cdn_kilobytes);  // already present: not added again
  AddJsonYesNo(o, stats_key::kRepairUseAmazom, download_.repair_used_cdn);
  AddJsonYesNo(o, stats_key::kFailUseAmazom, download_.failure_used_cdn);
  AddJsonYesNo(o, stats_key::kTimeoutUseAmazom, download_.timeout_used_cdn);
  AddJsonYesNo(o, stats_key::kSuccessUseAmazom, download_.success_used_cdn);
  AddJsonText(o, stats_key::kRepairLink, download_.repair_link);
  AddJsonText(o, stats_key::kCloseWay, record.close_way);
}

// Keys 43 to 45: only for the two failure states.
void InstallReport::AddFinalFailureLocked(cJSON* o, const std::string& status) {
  if (status == stats_key::kStatusDownloadFail) {
    AddJsonNumber(o, stats_key::kCurlError, download_.transfer_error);
    AddJsonText(o, stats_key::kLastFailLink, download_.last_fail_link);
    AddJsonText(o, stats_key::kDetailFailureReason,
                (boost::format("%1% - %2%") % download_.error_code % download_.error_name).str());
  } else if (status == stats_key::kStatusInstallFail) {
    AddJsonText(o, stats_key::kDetailFailureReason,
                (boost::format("%1% - %2%") % install_error_code_ % install_error_text_).str());
  }
}

// Keys 46 to 49: the mirror lists, each only when not empty.
void InstallReport::AddFinalMirrorsLocked(cJSON* o) const {
  if (!download_.probed_mirrors.empty()) {
    JsonPtr list = NewJsonArray();
    for (const UrlCfg& mirror : download_.probed_mirrors) cJSON_AddItemToArray(list.get(), BuildProbedMirrorEntry(mirror).release());
    AddJsonItem(o, stats_key::kAllUrlInfo, std::move(list));
    AddJsonText(o, stats_key::kAllUrlInfoStr, ProbedMirrorSummary(download_.probed_mirrors));
  }
  if (!download_.used_mirrors.empty()) {
    JsonPtr list = NewJsonArray();
    for (const UsedMirror& used : download_.used_mirrors) cJSON_AddItemToArray(list.get(), BuildUsedMirrorEntry(used).release());
    AddJsonItem(o, stats_key::kUsedUrlInfo, std::move(list));
    AddJsonText(o, stats_key::kUsedUrlInfoStr, UsedMirrorSummary(download_.used_mirrors));
  }
}

void InstallReport::AddExtraNumber(const std::string& key, int64_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  extra_numbers_[key] = value;
}

void InstallReport::AddExtraText(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  extra_texts_[key] = value;
}
