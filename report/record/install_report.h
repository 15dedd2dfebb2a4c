#pragma once
// InstallReport: the statistics record of one setup run. The setup window
// creates it at initialisation with the run's fixed values, the install flow
// records its course through the recording calls, and the reporting threads
// build the JSON objects of the start and final reports from it.
//
// Threads: every member may be called from any thread; one mutex guards the
// record, so a builder always sees whole steps. BuildStartObject waits (at
// most the given time) for the cookie check of the token checker without
// holding the lock. Owned by the window's reporting session; it outlives
// every thread that uses it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "report/record/download_result.h"
#include "report/record/json_object.h"

// The values fixed when the record is created.
struct InstallReportSetup {
  std::string endpoint;         // statistics endpoint
  std::string product_key;      // "id"
  std::string option;           // option text after the run options' replacement
  std::string source;           // source text, likewise
  std::wstring log_path;        // installEx.log in the product's Log folder: names the archive
  std::wstring setup_log_path;  // the setup log itself, which the archive carries
  std::string system_language;  // English name of the user's locale language
  std::string version_text;     // the setup's version, "1.0.0.2"; sent as "1002"
  std::string product_name;     // "app_name"
  std::string web_domain;       // given to the token service, not a key
  std::string product_id;       // "client_id": the x64 id in an x64 build
  std::string account;          // "mail"
  std::string install_type;     // "new", "reinstall" or "overwrite"
  bool x64_build = false;
  bool windows_64bit = false;
  bool auto_install = false;        // "silent"
  std::string app_source;           // "app_from"
  std::string interface_language;   // "language": the interface language code
  std::string windows_version_name; // "system_version": "win10", ...
  std::string machine_id;
};

// Where the record reads time. Defaults: whole seconds of the tick count and
// the local time; tests put in fixed clocks.
struct ReportClock {
  std::function<int64_t()> seconds;
  std::function<std::tm()> local_time;
};

// The window's flags for the final report, gathered when it closes.
struct FinalReportRecord {
  bool auto_install = false;   // the countdown started the installation
  bool run_app = false;        // the product was started from the finished page
  bool auto_run_app = false;   // the product was started right after installing
  bool change_install_path = false;
  bool add_plan = true;        // the Join box
  bool create_desktop = true;  // the Desktop shortcut box
  int64_t shellexe_return = -1;  // ShellExecute result of the product start, -1 none
  std::string close_way;         // "botton", "silent", "auto_run_app"; empty = "other"
  bool uac_info_present = false;
  bool uac_contine = false;      // started
  bool uac_show = false;         // returned
  bool uac_dlg_contine = false;  // continued after a refusal
  bool uac_dlg_show = false;     // refused
};

// The record as it is sent: run_app false when auto_run_app is set, an empty
// close way "other".
FinalReportRecord NormalisedFinalRecord(FinalReportRecord record);

class InstallReport {
 public:
  explicit InstallReport(InstallReportSetup setup, ReportClock clock = {});
  InstallReport(const InstallReport&) = delete;
  InstallReport& operator=(const InstallReport&) = delete;

  // --- Recording calls of the install flow ---------------------------------
  void MarkStarted();
  void DownloadStarted();
  // The download page's figures: per cent, bytes per second, and whether the
  // engine is fetching from the CDN.
  void UpdateProgress(int32_t percent, uint64_t speed, uint64_t average_speed, bool using_cdn);
  void DownloadFinished(const DownloadResultRecord& result);
  void InstallStarted();
  void InstallFinished(bool success, int32_t error_code, const std::string& error_text, bool thank_you_shown);

  // --- The token service's part ----------------------------------------------
  void SetCookieTokenFlag(bool empty_token);  // "use_cookies_token"
  void SetCookieCheck(int32_t result_code, uint32_t cookie_bits);
  void MarkCookieCheckFinished();
  bool CookieCheckFinished() const;
  void SetUserDocument(const std::string& document);
  std::string UserDocument() const;

  // --- The reports' part -------------------------------------------------------
  void MarkStartReportTime();
  // Step 1 to 3 of a final report: the UAC-cancel mark from the record, the
  // status, the download end time when still zero, the final-report time.
  // Returns the status.
  std::string PrepareFinalReport(const FinalReportRecord& record);

  // The status text; sets the download or install end time to now for the
  // cancel states, as the report describes the moment it is sent.
  std::string ReportStatus();

  JsonPtr BuildAppObject() const;
  JsonPtr BuildUserObject(const std::string& account, const std::string& token) const;
  // Waits up to `cookie_wait` for the cookie check before adding the cookie bits.
  JsonPtr BuildStartObject(std::chrono::milliseconds cookie_wait = std::chrono::seconds(30)) const;
  JsonPtr BuildFinalObject(const FinalReportRecord& record);

  // Extra keys appended at the end of the final object (empty in the setup).
  void AddExtraNumber(const std::string& key, int64_t value);
  void AddExtraText(const std::string& key, const std::string& value);

  const InstallReportSetup& Setup() const { return setup_; }
  std::string RunIdentifier() const { return uuid_; }
  // "x64"/"x86" of the build, for the token service.
  const char* BuildPlatform() const;

 private:
  int64_t Now() const;
  std::string StatusLocked();
  void AddFinalHeadLocked(cJSON* object, const FinalReportRecord& record);
  void AddFinalFiguresLocked(cJSON* object, const FinalReportRecord& record);
  void AddFinalFailureLocked(cJSON* object, const std::string& status);
  void AddFinalMirrorsLocked(cJSON* object) const;

  const InstallReportSetup setup_;
  const ReportClock clock_;
  const std::string uuid_;
  const std::string version_;

  mutable std::mutex mutex_;
  mutable std::condition_variable cookie_check_done_;

  // Stage marks.
  bool started_ = false;
  bool download_finished_ = false;
  bool install_running_ = false;
  bool install_succeeded_ = false;
  bool uac_cancel_ = false;

  int64_t download_start_ = 0, download_end_ = 0;
  int64_t install_start_ = 0, install_end_ = 0;
  int64_t start_report_time_ = 0, final_report_time_ = 0;

  int32_t progress_rate_ = 0;
  uint64_t speed_ = 0, average_speed_ = 0;
  bool cdn_download_ = false;
  bool thank_you_shown_ = false;

  DownloadResultRecord download_;
  int32_t install_error_code_ = 0;
  std::string install_error_text_;

  bool cookie_token_ = false;
  int32_t cookie_check_result_ = 0;
  uint32_t cookie_bits_ = 0;
  bool cookie_check_finished_ = false;
  std::string user_document_;

  std::map<std::string, int64_t> extra_numbers_;
  std::map<std::string, std::string> extra_texts_;
};
