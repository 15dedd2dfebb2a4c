// The product's install step and the whole removal under wine64, with the
// fake product (it records the switches it was started with) standing in for
// the installed executable and the uninstaller.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/finish/product_install_step_win.h"
#include "app/register/com_scope_win.h"
#include "app/register/product_uninstall_win.h"
#include "app/register/shell_links_win.h"
#include "app/register/uninstall_entry_win.h"
#include "common/log/ilog.h"
#include "common/system/win_handles.h"
#include "common/text/text_convert.h"
#include "scratch_folder.h"
#include "scratch_icon_size_win.h"
#include "scratch_registry_win.h"
#include "testing/fixture_support/record_file.h"

namespace {

// Runs the install step and the removal for real, on scratch folders, scratch registry entries and
// uniquely named shortcuts, and checks what is left behind. For the install step, the started
// program's record and the captured log line must show the same switches. For the removal, SetUp
// builds a complete installation and describes it in a job, a test passes that job to
// UninstallWork, and TearDown clears shortcuts that a failed run may have left.
const std::wstring kExecutable = L"Test Product64.exe";

// Works for files and folders alike; any failure to read the attributes counts as not existing.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An install folder holding the fake product as the main executable and as
// "uninstall.exe".
void InstallFakeProduct(const ScratchFolder& folder) {
  const std::filesystem::path product = FsPath(Utf8ToWide(NORVIK_FAKE_PRODUCT));
  // copy_file throws when the target already exists, so a scratch folder can be filled only once.
  std::filesystem::copy_file(product, FsPath(folder.Path() + L"\\" + kExecutable));
  std::filesystem::copy_file(product, FsPath(folder.Path() + L"\\uninstall.exe"));
}

std::string RecordedSwitches(const ScratchFolder& folder) {
  Record record;
  // The marker text keeps a program that left no record apart from one that was started with empty
  // switches.
  if (!ReadRecordFile(folder.Path() + L"\\product-record.txt", &record)) return "(no record)";
  return RecordValue(record, "switches");
}

// Keeps the log lines that contain `needle`.
class LogLines {
 public:
  explicit LogLines(std::string needle) : needle_(std::move(needle)) {
    // The hook holds a pointer to this object, so the object must stay where it was built until
    // the destructor takes the hook out. needle_ is initialised before the hook is set, so the
    // first message already finds it.
    ILog::Instance().SetHook([this](const char* message) {
      if (std::string(message).find(needle_) != std::string::npos) lines_.push_back(message);
      return 1;
    });
  }
  // Clears the hook instead of restoring an earlier one, so two of these objects should not be
  // alive at once.
  ~LogLines() { ILog::Instance().SetHook(nullptr); }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::string needle_;
  std::vector<std::string> lines_;
};

// --- The product's install step ----------------------------------------------

struct StepCase {
  const char* what;
  InstallStepSwitchInput input;
  const char* switches;
};

InstallStepSwitchInput Interactive() {
  InstallStepSwitchInput input;
  input.join_checked = true;
  // Reappears behind "/ID:" in the expected switches. The input sets no app_source, and the
  // switches then name "official"; the single option text is repeated in four spellings.
  input.installation_id = "0f343b0931126a20f133d67c2b018a3b";
  input.new_install = true;
  input.option = "opt";
  input.download_seconds = 12;
  return input;
}

InstallStepSwitchInput Automatic() {
  InstallStepSwitchInput input;
  input.auto_install = true;
  input.add_plan = true;
  // The automatic form has no "/ID:" switch, so this text must not turn up in the result.
  input.installation_id = "ignored";
  input.app_source = "partner";
  input.source = "src";
  return input;
}

class ProductInstallStepWin : public testing::TestWithParam<StepCase> {};

TEST_P(ProductInstallStepWin, RunsTheProductWithItsSwitches) {
  ScratchFolder folder;
  InstallFakeProduct(folder);
  LogLines params("Run Install Params");
  // Starts as true so that the check below proves the step itself clears it.
  bool restart = true;
  EXPECT_TRUE(RunProductInstallStep(folder.Path(), kExecutable, GetParam().input, &restart));
  EXPECT_FALSE(restart);
  EXPECT_EQ(RecordedSwitches(folder), GetParam().switches);
  ASSERT_EQ(params.Lines().size(), 1u);
  // The log line wraps the very text the program received, spaces included, between the prefix and
  // a final full stop. The switches are compared exactly, so the double spaces in the table are
  // part of the expectation.
  EXPECT_EQ(params.Lines()[0], std::string("Run Install Params: ") + GetParam().switches + ".\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProductInstallStepWin,
    testing::Values(StepCase{"interactive", Interactive(),
                             "/install /add_plan /ID:0f343b0931126a20f133d67c2b018a3b /new  --app-from official "
                             "/option:opt /uimodule=opt --module=opt --ui-module=opt /time:12 "},
                    StepCase{"automatic", Automatic(),
                             "/install  /add_plan --app-from partner /source:src /source=src --source=src"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.what); });

TEST(ProductInstallStepWinMissing, NoExecutableIsFalse) {
  ScratchFolder folder;
  // The search text has to match the logged spelling letter for letter, or the count below would
  // be 0.
  LogLines missing("main exe con't found");
  bool restart = false;
  EXPECT_FALSE(RunProductInstallStep(folder.Path(), kExecutable, Interactive(), &restart));
  EXPECT_EQ(missing.Lines().size(), 1u);
}

// --- The removal ---------------------------------------------------------------

class RecordingProgress : public IUninstallProgress {
 public:
  void ShowUninstallProgress(int percent, const std::wstring&) override { percents.push_back(percent); }
  void ShowUninstallFinished(const std::wstring& text, const std::wstring& button_text) override {
    finished_text = text;
    button = button_text;
  }
  std::vector<int> percents;
  std::wstring finished_text;
  std::wstring button;
};

class UninstallWorkWin : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Shell links are COM objects, so the apartment must be ready before the shortcuts are
    // created. A failed assertion here makes the framework skip the test body, and TearDown still
    // runs.
    ASSERT_TRUE(apartment_.Ready());
    InstallFakeProduct(install_);
    install_.MakeFile(L"data\\settings.bin");
    // The settings lie outside the install folder, so their fate depends on the keep choice and
    // not on the deletion of that folder.
    settings_ = user_.MakeFolder(L"AppData\\Co\\Prod");
    user_.MakeFile(L"AppData\\Co\\Prod\\prefs.ini");
    user_.MakeFolder(L"Documents");

    UninstallEntryInput entry;
    entry.install_folder = WideToAnsi(install_.Path());
    entry.version_text = "1.0.0.2 official (21/08/2024)";
    ASSERT_TRUE(WriteUninstallEntry(entry, entries_.ProductName()));

    ShortcutPlan plan;
    plan.install_folder = install_.Path();
    plan.executable_name = kExecutable;
    plan.shortcut_name = shortcut_name_;
    plan.desktop = true;
    plan.start_menu_extras = false;
    plan.all_users_extras = false;
    CreateShortcuts(plan, ShortcutTexts{L" Application", L"", L"", L"", L""});
    // Without this check a shortcut folder that was never created would later pass as one that was
    // removed.
    ASSERT_TRUE(Exists(MenuFolder()));

    job_.install_folder = install_.Path();
    job_.executable_name = kExecutable;
    job_.is_x64_build = true;
    // The key name and the shortcut name must be the ones used for the entry and the plan above,
    // since the removal finds both by name.
    job_.uninstall_key_name = entries_.ProductName();
    job_.shortcut_name = shortcut_name_;
    job_.keep_personal_configurations = GetParam();
    // The job points at scratch folders, which keeps the real user's application data and
    // documents out of the test.
    job_.appdata_folder = user_.Path() + L"\\AppData";
    job_.documents_folder = user_.Path() + L"\\Documents";
    job_.company_name = L"Co";
    job_.relative_product_folder = L"Co\\Prod";
  }
  // Runs before the members are destroyed, so the COM apartment is still open for this call.
  void TearDown() override { DeleteShortcuts(shortcut_name_); }

  std::wstring MenuFolder() const {
    return ShellLocationFolder(ShellLocation::kUserPrograms) + L"\\" + shortcut_name_;
  }
  std::wstring DesktopLink() const {
    return ShellLocationFolder(ShellLocation::kDesktop) + L"\\" + shortcut_name_ + L".lnk";
  }

  // Members are destroyed in reverse order, so the apartment outlasts the scratch folders and
  // registry entries, and the icon size outlasts them all.
  SavedShellIconSize icon_size_;  // the removal refreshes the icons
  ScopedComApartment apartment_;
  ScratchFolder install_;
  ScratchFolder user_;
  std::wstring settings_;
  ScratchUninstallEntries entries_;
  const std::wstring shortcut_name_ = UniqueTestName(L"NorvikRemovalTest");
  UninstallJob job_;
};

TEST_P(UninstallWorkWin, RemovesFolderShortcutsAndEntry) {
  LogLines params("Uninstall Param");
  RecordingProgress progress;
  bool restart = true;
  UninstallWork(job_, &progress, &restart);

  EXPECT_FALSE(restart);
  EXPECT_FALSE(Exists(install_.Path()));
  EXPECT_FALSE(Exists(MenuFolder()));
  EXPECT_FALSE(Exists(DesktopLink()));
  EXPECT_FALSE(Exists(ShellLocationFolder(ShellLocation::kCommonPrograms) + L"\\" + shortcut_name_));
  EXPECT_FALSE(ScratchUninstallEntries::KeyExists(RegistryView::kWow6432Node, entries_.ProductName()));
  // The settings go only when the user did not keep them.
  const bool keep = GetParam();
  EXPECT_EQ(Exists(settings_), keep);
  ASSERT_EQ(params.Lines().size(), 1u);
  // The switch is read from the log because the install folder, with any record the uninstaller
  // wrote there, is gone by now. Keeping the settings gives "/uninstall", removing them
  // "/full_uninstall".
  EXPECT_EQ(params.Lines()[0], keep ? "Uninstall Param (/uninstall)\n" : "Uninstall Param (/full_uninstall)\n");

  // This has to be a stopping assertion: front() and back() on an empty vector are undefined.
  ASSERT_FALSE(progress.percents.empty());
  EXPECT_EQ(progress.percents.front(), 0);
  EXPECT_EQ(progress.percents.back(), 100);
  EXPECT_FALSE(progress.finished_text.empty());
  EXPECT_FALSE(progress.button.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UninstallWorkWin, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "keep_settings" : "remove_settings");
                         });

// Without the store mark the company's folders stay; with it they go.
TEST_P(UninstallWorkWin, StoreMarkRemovesTheCompanyFolders) {
  // Sibling folders of the product show that the whole company folder goes and not just "Prod".
  // The test runs with both keep choices, so the store mark outweighs the wish to keep the
  // settings.
  const std::wstring company_docs = user_.MakeFolder(L"Documents\\Co\\Other");
  const std::wstring company_data = user_.MakeFolder(L"AppData\\Co\\Other");
  user_.MakeFile(L"AppData\\Co\\Prod\\AppInfoConfig.ini");
  std::filesystem::path ini = FsPath(user_.Path() + L"\\AppData\\Co\\Prod\\AppInfoConfig.ini");
  // The mark is the value "winstore" under "app_from" in the "General" section of this file in the
  // product's data folder.
  WritePrivateProfileStringW(L"General", L"app_from", L"winstore", ini.wstring().c_str());
  bool restart = false;
  UninstallWork(job_, nullptr, &restart);
  EXPECT_FALSE(Exists(company_docs));
  EXPECT_FALSE(Exists(company_data));
  // Deletion stops at the company level; the documents folder above it has to survive.
  EXPECT_TRUE(Exists(user_.Path() + L"\\Documents"));
}

// A file another program holds for a moment after the uninstaller ended (a
// virus scanner, the image of the exiting uninstaller) does not keep the
// install folder.
TEST_P(UninstallWorkWin, AFileHeldForAMomentStillGoes) {
  const std::wstring held_path = install_.MakeFile(L"data\\scanned.bin");
  // Sharing only reads means Windows refuses to delete the file while this handle is open.
  ScopedKernelHandle held(CreateFileW(held_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.valid());
  // The handle closes 700 ms after the thread starts, while UninstallWork is under way, so one
  // refused attempt must not end the deletion. The thread uses held by reference and is joined
  // before held goes out of scope.
  std::thread release([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    held.reset();
  });
  bool restart = false;
  UninstallWork(job_, nullptr, &restart);
  release.join();
  EXPECT_FALSE(Exists(install_.Path()));
}

TEST(UninstallWorkWinFolder, ADriveRootIsNeverDeleted) {
  SavedShellIconSize icon_size;
  UninstallJob job;
  job.install_folder = L"C:\\";
  // The executable does not exist and the other names are unique to the test, so the drive root is
  // the only real thing this job refers to.
  job.executable_name = L"surely-missing-product.exe";
  job.uninstall_key_name = WideToAnsi(UniqueTestName(L"NorvikRootTest"));
  job.shortcut_name = UniqueTestName(L"NorvikRootTest");
  bool restart = false;
  UninstallWork(job, nullptr, &restart);
  EXPECT_TRUE(Exists(L"C:\\windows"));
}

}  // namespace
