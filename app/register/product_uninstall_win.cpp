/*
 * Removes an installed product, working from a job filled in beforehand. UninstallJobFromConfig
 * collects the names and folders, and UninstallWork passes them through the steps one after
 * another. No step's failure ends the run: a missing uninstaller or a folder that will not go is
 * passed over and the next step follows. The order matters, since the store mark is read before
 * anything is deleted and programs are ended before the files they may hold.
 */
#include "app/register/product_uninstall_win.h"

#include <chrono>
#include <thread>

#include "app/config/product_config_access.h"
#include "app/finish/product_install_step_win.h"
#include "app/register/locked_files_win.h"
#include "app/register/shell_icons_win.h"
#include "app/register/shell_links_win.h"
#include "app/register/uninstall_entry.h"
#include "app/register/uninstall_entry_win.h"
#include "app/system/folder_tree.h"
#include "app/system/product_folders.h"
#include "app/system/product_processes.h"
#include "app/system/setup_folders.h"
#include "app/system/uninstall_key.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include "common/system/win_handles.h"
#include "common/text/text_convert.h"
#include "ui/text/localisation.h"
#include "ui/text/text_key.h"

namespace {

constexpr int kFinishedReports = 3;
constexpr auto kFinishedPause = std::chrono::milliseconds(200);
constexpr int kCompanyFolderPasses = 2;
constexpr int kSettingsFolderPasses = 5;
// The uninstaller has just exited, but Windows may hold its image, and a
// virus scanner or the search indexer a file it wrote, for a moment longer:
// a file deleted then would stay behind with the folder around it.
constexpr int kInstallFolderPasses = 15;
constexpr auto kInstallFolderPause = std::chrono::milliseconds(200);

bool Exists(const std::wstring& path) {
  return !path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "C:\", "C:", "\\" or "": a removal there would take everything with it.
bool IsRootOrEmpty(const std::wstring& folder) {
  // Trailing separators do not count: in "C:\" the last other character is the colon at index 1,
  // so it is a root, while "C:\App" ends at index 5 and is not.
  const size_t end = folder.find_last_not_of(L"\\/");
  if (end == std::wstring::npos) return true;
  return end == 1 && folder[1] == L':';
}

void EndRunningPrograms(const UninstallJob& job) {
  // Only entries naming an .exe can have a process to end; other listed files, such as a library,
  // are left to DeleteListedFiles.
  for (const std::wstring& entry : job.extra_files) {
    if (entry.find(L".exe") != std::wstring::npos) EndProcessByName(entry, job.install_folder);
  }
  EndProcessesNamed(job.processes_to_close,
                    [&job](const std::wstring& name) { return EndProcessByName(name, job.install_folder); });
}

// A read-only file or folder would survive the deletion. Links are not
// entered: what they point to is not ours.
void ClearReadOnlyBelow(const std::wstring& folder) {
  WIN32_FIND_DATAW entry = {};
  // The search lists what the folder holds, so the attribute of the starting folder itself is not
  // touched.
  ScopedFindHandle search(::FindFirstFileW(PathJoin(folder, L"*.*").c_str(), &entry));
  if (!search.valid()) return;
  do {
    const std::wstring name = entry.cFileName;
    // These two name the folder itself and its parent; following them would recurse without end or
    // climb out of the tree.
    if (name == L"." || name == L"..") continue;
    const std::wstring path = PathJoin(folder, name);
    // Only the read-only bit is taken out and the others are written back: 0x21 (archive and
    // read-only) becomes 0x20.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
      ::SetFileAttributesW(path.c_str(), entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
    }
    const bool folder_entry = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (folder_entry && !link) ClearReadOnlyBelow(path);
  } while (::FindNextFileW(search.get(), &entry));
}

// The passes follow each other without a pause or a check, unlike DeleteInstallFolder, which waits
// between its attempts and stops once the folder is gone.
void DeleteFolderPasses(const std::wstring& folder, int passes) {
  for (int pass = 0; pass < passes; ++pass) DeleteFolderTree(folder);
}

void DeleteInstallFolder(const std::wstring& folder) {
  DeleteFolderTree(folder);
  // The first attempt above counts as pass 0, so at most 14 more follow, each after 200 ms: a
  // folder that never goes costs about 2.8 seconds of waiting.
  for (int pass = 1; pass < kInstallFolderPasses && Exists(folder); ++pass) {
    std::this_thread::sleep_for(kInstallFolderPause);
    DeleteFolderTree(folder);
  }
}

// True only when the ini exists below the application-data product folder and its app_from value
// equals the store source exactly, letter case included.
bool HasStoreMark(const UninstallJob& job) {
  const std::wstring ini =
      PathJoin(PathJoin(job.appdata_folder, job.relative_product_folder), L"AppInfoConfig.ini");
  if (job.appdata_folder.empty() || !Exists(ini)) return false;
  wchar_t value[MAX_PATH] = {};
  ::GetPrivateProfileStringW(L"General", L"app_from", L"", value, MAX_PATH, ini.c_str());
  return AnsiToWide(kStoreAppSource) == value;
}

void RemoveCompanyFolders(const UninstallJob& job) {
  // With a company name the whole company folder goes, including whatever other products keep
  // there; without one only the product's own relative folder does.
  const std::wstring name = job.company_name.empty() ? job.relative_product_folder : job.company_name;
  if (Exists(job.appdata_folder)) {
    // With no name to append, the path would no longer point below the application-data folder, so
    // nothing is deleted there; the documents folder has the same condition.
    if (name.empty()) {
      LogPrintf("get appdata path fail!\n");
    } else {
      const std::wstring folder = PathJoin(job.appdata_folder, name);
      ClearReadOnlyBelow(folder);
      DeleteFolderPasses(folder, kCompanyFolderPasses);
    }
  }
  if (Exists(job.documents_folder) && !name.empty()) {
    DeleteFolderPasses(PathJoin(job.documents_folder, name), kCompanyFolderPasses);
  }
}

void RemoveSettingsFolder(const UninstallJob& job) {
  // Both parts are needed: with either one empty the joined path would not name the product's own
  // folder, and the deletion could reach something else.
  if (job.appdata_folder.empty() || job.relative_product_folder.empty()) return;
  const std::wstring folder = PathJoin(job.appdata_folder, job.relative_product_folder);
  ClearReadOnlyBelow(folder);
  DeleteFolderPasses(folder, kSettingsFolderPasses);
}

// The sink gets the full bar and the closing text three times, 200 ms apart within each round, so
// it must accept repeated calls. The pauses are kept without a sink too, about 600 ms in all.
void ReportFinished(IUninstallProgress* progress) {
  for (int report = 0; report < kFinishedReports; ++report) {
    if (progress != nullptr) progress->ShowUninstallProgress(100, GetString(text_key::kUninstalling));
    std::this_thread::sleep_for(kFinishedPause);
    if (progress != nullptr) {
      progress->ShowUninstallFinished(GetString(text_key::kUninstallComplete), GetString(text_key::kFinish));
    }
  }
}

}  // namespace

UninstallJob UninstallJobFromConfig(const std::wstring& install_folder, bool keep_personal_configurations) {
  UninstallJob job;
  job.install_folder = install_folder;
  // Asked once and kept in the job, so that the executable name and the shortcut name below are
  // chosen for the same build.
  job.is_x64_build = IsX64Build();
  job.executable_name = job.is_x64_build ? GetMainExeNameX64W() : GetMainExeNameW();
  job.uninstall_key_name = UninstallKeyName();
  job.shortcut_name = AnsiToWide(ProductNameForShell(GetProductName(), GetPlatformClass(), job.is_x64_build));
  job.processes_to_close = GetProcessesToClose();
  job.extra_files = GetExtraProcessesToClose();
  job.keep_personal_configurations = keep_personal_configurations;
  job.appdata_folder = AppDataFolder();
  job.documents_folder = DocumentsFolder();
  job.company_name = GetCompanyNameW();
  job.relative_product_folder = ProductRelativeFolder();
  return job;
}

std::wstring UninstallerParameters(bool full) { return full ? L"/full_uninstall" : L"/uninstall"; }

// When the executable is missing, *restart_needed is left as it was, so the caller must give it a
// value beforehand.
bool RunUninstaller(bool full, const std::wstring& folder, const std::wstring& executable_name,
                    bool* restart_needed) {
  const std::wstring path = PathJoin(folder, executable_name);
  LogPrintf("Uninstall Path (%s)\n", WideToAnsi(path).c_str());
  if (!Exists(path)) return false;
  const std::wstring parameters = UninstallerParameters(full);
  LogPrintf("Uninstall Param (%s)\n", WideToAnsi(parameters).c_str());
  *restart_needed = RunProductStep(path, parameters);
  return true;
}

void UninstallWork(const UninstallJob& job, IUninstallProgress* progress, bool* restart_needed) {
  LogPrintf("Begin Uninstall Work. x64mode = %s", job.is_x64_build ? "true" : "false");
  if (progress != nullptr) progress->ShowUninstallProgress(0, GetString(text_key::kUninstalling));
  // Read first, because the ini lies in the settings folder, which the product's own uninstall
  // step may clear; the answer is used only at the very end.
  const bool store_mark = HasStoreMark(job);

  EndRunningPrograms(job);
  // The flag is turned round: keeping the settings means full is false and "/uninstall" is passed.
  // The result is not looked at, so the removal goes on even when there is no executable to run.
  RunUninstaller(!job.keep_personal_configurations, job.install_folder, job.executable_name, restart_needed);
  DeleteListedFiles(job.install_folder, job.extra_files);
  // A program that was started again during the uninstall step would hold its files and keep the
  // install folder from being deleted.
  EndRunningPrograms(job);

  LogPrintf("Begin delete file.(%s)", WideToAnsi(job.install_folder).c_str());
  // For an empty path or a drive root only this step is skipped; the shortcuts and the Uninstall
  // entry are still removed.
  if (!IsRootOrEmpty(job.install_folder)) DeleteInstallFolder(job.install_folder);
  LogPrintf("End delete file.");

  DeleteShortcuts(job.shortcut_name);
  RefreshShellIcons();
  LogPrintf("RefreshIcons.");
  LogPrintf("End Remove AppConfig.");

  DeleteUninstallEntry(job.uninstall_key_name);
  LogPrintf("End DeleteUninstallItem. szProgram(%s)", job.uninstall_key_name.c_str());

  ReportFinished(progress);
  LogPrintf("Uninstall work SUCCEE.");

  // The sink has already been told of the end, but the worker is still deleting here, so the
  // thread has to be let run until this function returns.
  if (store_mark) RemoveCompanyFolders(job);
  if (!job.keep_personal_configurations) RemoveSettingsFolder(job);
}
