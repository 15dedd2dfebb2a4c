#pragma once
// How the setup program was asked to run. The program reads no command line:
// the process-wide options keep their built-in defaults for the whole run.
// Callers take a `const RunOptions&` so that tests can hand them a record with
// other values.
//
// Threads: the process-wide record is built on first use (thread-safe) and
// never changes; any thread may read it.
#include <string>
#include <utility>

class RunOptions {
 public:
  // The fields in their fixed order, with the defaults of every run.
  struct Values {
    int auto_install = 0;                // start AutoAction without waiting for the user
    int auto_action = 0;                 // 0 install, 1 the second automatic action
    std::wstring package_path;           // initial installer-file path
    int run_app_after_auto_install = 0;  // start the product after an automatic install
    int show_setup_window = 1;           // 0 keeps the window and its shadow hidden
    int create_icons = 1;                // 0: no desktop shortcut
    int show_thank_you_page = 1;         // 0: no thank-you web page
    int add_plan = 1;                    // with auto_install: "/install  /add_plan"
    int report_progress_to_parent = 0;   // write progress into the parent's mapping
    std::wstring progress_mapping_name;  // that mapping's name
    std::wstring source;                 // install source; "winstore" is the store edition
    std::wstring option;                 // install option passed on to the product
    std::wstring install_path_override;  // with auto_install: the install folder
  };

  RunOptions() = default;
  explicit RunOptions(Values values) : values_(std::move(values)) {}

  int AutoInstall() const { return values_.auto_install; }
  int AutoAction() const { return values_.auto_action; }
  const std::wstring& PackagePath() const { return values_.package_path; }
  int RunAppAfterAutoInstall() const { return values_.run_app_after_auto_install; }
  int ShowSetupWindow() const { return values_.show_setup_window; }
  int CreateIcons() const { return values_.create_icons; }
  int ShowThankYouPage() const { return values_.show_thank_you_page; }
  int AddPlan() const { return values_.add_plan; }
  int ReportProgressToParent() const { return values_.report_progress_to_parent; }
  const std::wstring& ProgressMappingName() const { return values_.progress_mapping_name; }
  const std::wstring& Source() const { return values_.source; }
  const std::wstring& Option() const { return values_.option; }
  const std::wstring& InstallPathOverride() const { return values_.install_path_override; }

  // Whether `Source` marks the store edition (the whole text, case-sensitive).
  bool IsStoreSource() const { return values_.source == L"winstore"; }

 private:
  Values values_;
};

// The options of this process: always the defaults.
const RunOptions& GetRunOptions();
