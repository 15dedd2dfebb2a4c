#pragma once
// Removing the product: its own uninstall mode, its running programs, its
// folder, shortcuts, Uninstall entry and, when asked, the user's settings.
// The body of the worker thread of the setup window's uninstall mode; the
// window shows the progress through IUninstallProgress.
//
// Windows-only. Threads: UninstallWork runs on one worker thread; it calls
// the progress sink on that thread. It blocks for as long as the product's
// uninstall step runs (at most kProductStepTimeoutMs).
#include <string>
#include <vector>

// What the removal reports, for the window to show.
class IUninstallProgress {
 public:
  virtual ~IUninstallProgress() = default;
  // percent 0..100 with the text shown beside it ("Uninstalling...").
  virtual void ShowUninstallProgress(int percent, const std::wstring& text) = 0;
  // The removal is over: the closing text and the text of the button that
  // ends the window.
  virtual void ShowUninstallFinished(const std::wstring& text, const std::wstring& button_text) = 0;
};

struct UninstallJob {
  std::wstring install_folder;
  std::wstring executable_name;  // the installed build's main executable
  bool is_x64_build = false;
  std::string uninstall_key_name;
  std::wstring shortcut_name;
  std::vector<std::wstring> processes_to_close;  // ended before and after the product's uninstall step
  std::vector<std::wstring> extra_files;         // listed files relative to the install folder
  // On: the product's settings stay ("/uninstall"); off: they go
  // ("/full_uninstall", and the application-data product folder is deleted).
  bool keep_personal_configurations = true;
  std::wstring appdata_folder;            // the roaming application-data folder
  std::wstring documents_folder;
  std::wstring company_name;              // empty: the relative product folder counts instead
  std::wstring relative_product_folder;   // company folder\product folder
};

// The job for `install_folder` with everything else from the product
// configuration and the user's known folders.
UninstallJob UninstallJobFromConfig(const std::wstring& install_folder, bool keep_personal_configurations);

// The parameters of the product's uninstall mode.
std::wstring UninstallerParameters(bool full);

// Runs folder\executable name elevated and hidden with "/uninstall" (or
// "/full_uninstall" when `full`) and waits for it; logs "Uninstall Path
// (<path>)" and "Uninstall Param (<parameters>)". False when the executable
// does not exist. Sets *restart_needed from the exit code.
bool RunUninstaller(bool full, const std::wstring& folder, const std::wstring& executable_name,
                    bool* restart_needed);

// The whole removal, in order: the product's processes end, its uninstall
// mode runs, listed files go, the processes end again; the install folder is
// deleted; shortcuts removed and icons refreshed; the Uninstall entry
// deleted; the sink told it is finished; then the store edition's company
// folders and, without keep_personal_configurations, the product's settings
// folder are deleted. An install folder that is empty or a drive root is
// never deleted.
void UninstallWork(const UninstallJob& job, IUninstallProgress* progress, bool* restart_needed);
