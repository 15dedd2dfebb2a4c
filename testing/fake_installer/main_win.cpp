// norvik-fake-installer: stands in for the product's full installer in tests
// and the demonstration. Started by the setup program (hidden, elevated), it
// checks its command line, writes what it received into
// "installer-record.txt" beside itself, reports "pos:" progress through the
// setup program's named page, creates the install folder with the product's
// main executable (a copy of norvik-fake-product, carried as resource 1) and
// "uninstall.exe", and exits 0. A command line that fails the check is
// recorded and ends the program with exit code 2 before anything is written
// to the install folder; a failed install step ends it with 3.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "app/config/product_config_access.h"
#include "common/hash/md5.h"
#include "common/system/path_join.h"
#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"
#include "common/text/text_convert.h"
#include "testing/fake_installer/installer_behaviour.h"
#include "testing/fake_installer/installer_command_line.h"
#include "testing/fixture_support/command_line_text.h"
#include "testing/fixture_support/record_file.h"

namespace {

constexpr int kExitRejected = 2;
constexpr int kExitInstallFailed = 3;
constexpr size_t kPageSize = 4096;
constexpr WORD kProductResourceId = 1;

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return FsPath(path).parent_path().wstring();
}

// The page the setup program creates is named after its product.
std::wstring ProductPageName() {
  const std::string product = GetProductName();
  return Utf8ToWide(Md5TextOfMemory(product.data(), product.size()));
}

std::string MainExeName() { return IsX64Build() ? GetMainExeNameX64() : GetMainExeName(); }

// The setup program's progress page, opened by name; writes are plain
// stores of a NUL-terminated text, which the reader tolerates torn.
class ProgressPage {
 public:
  bool Open(const std::wstring& name) {
    mapping_.reset(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()));
    if (!mapping_) return false;
    view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    return view_.valid();
  }
  bool IsOpen() const { return view_.valid(); }
  void Write(int per_mille) {
    if (!view_) return;
    const std::string text = ProgressText(per_mille);
    char* page = static_cast<char*>(view_.get());
    text.copy(page, kPageSize - 1);
    page[text.size()] = '\0';
  }

 private:
  ScopedKernelHandle mapping_;
  ScopedMappedView view_;
};

bool ReadProductBytes(std::string* bytes) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kProductResourceId), RT_RCDATA);
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return false;
  bytes->assign(static_cast<const char*>(data), SizeofResource(nullptr, found));
  return true;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// The install folder with the product's main executable and the uninstaller;
// names the step that failed, or returns "".
std::string InstallFiles(const std::wstring& folder, const std::string& main_exe) {
  std::error_code error;
  std::filesystem::create_directories(FsPath(folder), error);
  if (!std::filesystem::is_directory(FsPath(folder))) return "InstallFolder";
  std::string product;
  if (!ReadProductBytes(&product)) return "ProductResource";
  if (!WriteFileBytes(PathJoin(folder, Utf8ToWide(main_exe)), product)) return "MainExe";
  if (!WriteFileBytes(PathJoin(folder, L"uninstall.exe"), product)) return "Uninstaller";
  return "";
}

void AddRequest(const InstallerRequest& request, Record* record) {
  record->emplace_back("page_name", WideToUtf8(request.page_name));
  record->emplace_back("desktop", request.desktop ? "1" : "0");
  record->emplace_back("install_path", WideToUtf8(request.install_path));
  record->emplace_back("option", WideToUtf8(request.option));
  record->emplace_back("source", WideToUtf8(request.source));
}

// Writes the final record ("result", and "error" unless empty) and returns
// the exit code.
int EndRun(const std::wstring& record_path, Record record, const std::string& result, const std::string& error,
           int exit_code) {
  record.emplace_back("result", result);
  if (!error.empty()) record.emplace_back("error", error);
  record.emplace_back("exit_code", std::to_string(exit_code));
  WriteRecordFile(record_path, record);
  return exit_code;
}

void RunProgress(ProgressPage* page, const InstallerBehaviour& behaviour) {
  for (const ProgressStep& step : PlanProgress(behaviour)) {
    page->Write(step.per_mille);
    std::this_thread::sleep_for(std::chrono::milliseconds(step.wait_ms));
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring folder = OwnFolder();
  const std::wstring record_path = PathJoin(folder, L"installer-record.txt");
  const std::wstring parameters = ParametersOfCommandLine(GetCommandLineW());
  Record record{{"command_line", WideToUtf8(parameters)}};

  const CommandLineCheck check = CheckInstallerCommandLine(parameters);
  if (check.error != CommandLineError::None) {
    return EndRun(record_path, record, "rejected", CommandLineErrorName(check.error), kExitRejected);
  }
  const InstallerRequest& request = check.request;
  AddRequest(request, &record);

  InstallerBehaviour behaviour;
  Record control;
  std::string bad_key;
  if (ReadRecordFile(PathJoin(folder, L"installer-control.txt"), &control) &&
      !ParseInstallerBehaviour(control, &behaviour, &bad_key)) {
    record.emplace_back("bad_control_key", bad_key);
    return EndRun(record_path, record, "rejected", "BadControl", kExitRejected);
  }
  const std::wstring expected_page =
      behaviour.page_name.empty() ? ProductPageName() : Utf8ToWide(behaviour.page_name);
  if (request.page_name != expected_page) {
    record.emplace_back("expected_page_name", WideToUtf8(expected_page));
    return EndRun(record_path, record, "rejected", "NotTheProductsPage", kExitRejected);
  }

  ProgressPage page;
  record.emplace_back("progress_page", page.Open(request.page_name) ? "opened" : "unavailable");
  page.Write(0);
  const std::string main_exe = MainExeName();
  record.emplace_back("main_exe", main_exe);
  const std::string failed_step = InstallFiles(request.install_path, main_exe);
  if (!failed_step.empty()) return EndRun(record_path, record, "failed", failed_step, kExitInstallFailed);
  record.emplace_back("files", main_exe + ",uninstall.exe");
  WriteRecordFile(record_path, record);  // an early look while progress runs (no result yet)

  RunProgress(&page, behaviour);
  return EndRun(record_path, record, "installed", "", behaviour.exit_code);
}
