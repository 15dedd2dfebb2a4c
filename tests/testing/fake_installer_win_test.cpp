// The fake product installer under wine64, started the way the setup program
// starts it: a parent creates the named progress page, passes the installer
// command line and watches "pos:" progress while the installer runs; then the
// record, the install folder and the fake product it installed are checked.
// A malformed command line must be refused before anything is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/config/product_config_access.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"
#include "common/text/text_convert.h"
#include "testing/fixture_support/record_file.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kExitRejected = 2;
constexpr size_t kPageSize = 4096;

// The build hands us Unix paths; wine maps the Unix root to drive Z:.
std::wstring WindowsPath(const char* unix_path) {
  std::wstring path = L"Z:" + Utf8ToWide(unix_path);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// A page name of the right form that no setup program uses.
std::wstring UniquePageName() {
  std::mt19937_64 random(std::random_device{}());
  wchar_t text[40] = {};
  swprintf(text, 40, L"%016llX%016llX", static_cast<unsigned long long>(random()),
           static_cast<unsigned long long>(random()));
  return text;
}

std::wstring StartSwitches(const std::wstring& page) {
  return L"/start_mode_online /very_silent /output_progress:" + page;
}

// The progress page as the setup program makes it: zero-filled, 4096 bytes.
class ParentProgressPage {
 public:
  explicit ParentProgressPage(const std::wstring& name) {
    mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPageSize, name.c_str()));
    if (mapping_) view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (view_) std::memset(view_.get(), 0, kPageSize);
  }
  bool valid() const { return view_.valid(); }
  std::string Text() const {
    const char* page = static_cast<const char*>(view_.get());
    return std::string(page, strnlen(page, kPageSize - 1));
  }

 private:
  ScopedKernelHandle mapping_;
  ScopedMappedView view_;
};

struct RunResult {
  DWORD exit_code = 0xFFFFFFFF;
  std::vector<std::string> progress_seen;  // distinct page texts, in order
};

// Runs `exe` with `parameters`, reading `page` (may be null) every 20 ms
// until the program ends (at most 60 s).
RunResult RunProgram(const std::wstring& exe, const std::wstring& parameters, const ParentProgressPage* page) {
  RunResult result;
  std::wstring command = L"\"" + exe + L"\" " + parameters;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    ADD_FAILURE() << "cannot start " << WideToUtf8(command) << ": error " << GetLastError();
    return result;
  }
  ScopedKernelHandle process(info.hProcess);
  ScopedKernelHandle thread(info.hThread);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT) {
    if (page != nullptr) {
      const std::string text = page->Text();
      if (result.progress_seen.empty() || result.progress_seen.back() != text) result.progress_seen.push_back(text);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      TerminateProcess(process.get(), 99);
      ADD_FAILURE() << "the program did not end within 60 s";
      break;
    }
  }
  GetExitCodeProcess(process.get(), &result.exit_code);
  return result;
}

bool StartsWithMz(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  return in && magic[0] == 'M' && magic[1] == 'Z';
}

// Whether `file` begins with every byte of `prefix`.
bool StartsWithFile(const fs::path& file, const fs::path& prefix) {
  std::ifstream a(file, std::ios::binary);
  std::ifstream b(prefix, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  std::string actual(expected.size(), '\0');
  a.read(actual.data(), static_cast<std::streamsize>(actual.size()));
  return !expected.empty() && a && actual == expected;
}

class FakeInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = PathJoin(TempFolder(), L"norvik_fake_installer_" + UniquePageName().substr(0, 12));
    fs::create_directories(FsPath(folder_));
    install_path_ = PathJoin(folder_, L"Program Files\\Norvik AI\\Norvik Screen Recorder");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(FsPath(folder_), ignored);
  }

  // A copy of `source` in the scratch folder (so its record lands there).
  std::wstring CopyInstaller(const char* source, const wchar_t* name) {
    const std::wstring exe = PathJoin(folder_, name);
    fs::copy_file(FsPath(WindowsPath(source)), FsPath(exe));
    return exe;
  }

  void WriteControl(const Record& control) {
    ASSERT_TRUE(WriteRecordFile(PathJoin(folder_, L"installer-control.txt"), control));
  }

  Record InstallerRecord() {
    Record record;
    EXPECT_TRUE(ReadRecordFile(PathJoin(folder_, L"installer-record.txt"), &record));
    return record;
  }

  std::wstring folder_;
  std::wstring install_path_;
};

std::string MainExeName() { return IsX64Build() ? GetMainExeNameX64() : GetMainExeName(); }

// The demo deployment's package is this installer padded with tens of MB:
// it must still run, and it must do everything the setup program relies on.
TEST_F(FakeInstallerTest, PaddedPackageInstallsAndReportsProgressToTheParentsPage) {
  const std::wstring exe = CopyInstaller(NORVIK_DEMO_PACKAGE, L"Norvik Screen Recorder(1.0.6.0).exe");
  EXPECT_GT(fs::file_size(FsPath(exe)), 40u << 20);
  EXPECT_TRUE(StartsWithFile(FsPath(exe), FsPath(WindowsPath(NORVIK_FAKE_INSTALLER))));
  const std::wstring page_name = UniquePageName();
  WriteControl({{"page_name", WideToUtf8(page_name)}, {"progress_ms", "1000"}});
  ParentProgressPage page(page_name);
  ASSERT_TRUE(page.valid());

  const std::wstring parameters = StartSwitches(page_name) + L" /desktop /install_path\"" + install_path_ +
                                  L"\" /option:trial /source:partner_a /app_from:partner_a";
  const RunResult run = RunProgram(exe, parameters, &page);
  EXPECT_EQ(0u, run.exit_code);

  // Progress only grows and ends at 1000, which the installer leaves on the
  // page for the parent's last read.
  ASSERT_FALSE(run.progress_seen.empty());
  EXPECT_EQ("pos:1000", run.progress_seen.back());
  EXPECT_EQ("pos:1000", page.Text());
  EXPECT_GE(run.progress_seen.size(), 5u);
  int previous = -1;
  for (const std::string& text : run.progress_seen) {
    if (text.empty()) continue;  // before the first write
    ASSERT_EQ(0u, text.find("pos:")) << text;
    const int value = std::stoi(text.substr(4));
    EXPECT_GT(value, previous) << text;
    previous = value;
  }

  const Record record = InstallerRecord();
  EXPECT_EQ("installed", RecordValue(record, "result"));
  EXPECT_EQ(WideToUtf8(parameters), RecordValue(record, "command_line"));
  EXPECT_EQ("1", RecordValue(record, "desktop"));
  EXPECT_EQ(WideToUtf8(install_path_), RecordValue(record, "install_path"));
  EXPECT_EQ("trial", RecordValue(record, "option"));
  EXPECT_EQ("partner_a", RecordValue(record, "source"));
  EXPECT_EQ("opened", RecordValue(record, "progress_page"));
  EXPECT_EQ(MainExeName(), RecordValue(record, "main_exe"));

  const fs::path main_exe = FsPath(PathJoin(install_path_, Utf8ToWide(MainExeName())));
  EXPECT_TRUE(StartsWithMz(main_exe));
  EXPECT_TRUE(StartsWithMz(FsPath(PathJoin(install_path_, L"uninstall.exe"))));

  // The installed product records the switches it is started with.
  const RunResult product = RunProgram(main_exe.wstring(), L"--installmode --runapp --option trial", nullptr);
  EXPECT_EQ(0u, product.exit_code);
  Record product_record;
  ASSERT_TRUE(ReadRecordFile(PathJoin(install_path_, L"product-record.txt"), &product_record));
  EXPECT_EQ(MainExeName(), RecordValue(product_record, "program"));
  EXPECT_EQ("--installmode --runapp --option trial", RecordValue(product_record, "switches"));
}

TEST_F(FakeInstallerTest, WithoutTheParentsPageItStillInstalls) {
  const std::wstring exe = CopyInstaller(NORVIK_FAKE_INSTALLER, L"installer.exe");
  const std::wstring page_name = UniquePageName();  // never created
  WriteControl({{"page_name", WideToUtf8(page_name)}, {"progress_ms", "0"}});
  const RunResult run = RunProgram(exe, StartSwitches(page_name) + L" /install_path\"" + install_path_ + L"\"", nullptr);
  EXPECT_EQ(0u, run.exit_code);
  const Record record = InstallerRecord();
  EXPECT_EQ("installed", RecordValue(record, "result"));
  EXPECT_EQ("unavailable", RecordValue(record, "progress_page"));
  EXPECT_EQ("0", RecordValue(record, "desktop"));
  EXPECT_TRUE(fs::exists(FsPath(PathJoin(install_path_, L"uninstall.exe"))));
}

TEST_F(FakeInstallerTest, MalformedCommandLinesAreRefusedBeforeInstalling) {
  const std::wstring exe = CopyInstaller(NORVIK_FAKE_INSTALLER, L"installer.exe");
  const std::wstring page = UniquePageName();
  const std::wstring path = L" /install_path\"" + install_path_ + L"\"";
  struct Case {
    std::wstring parameters;
    const char* error;
    bool with_control;  // expects `page` instead of the product's page
  } cases[] = {
      {L"", "MissingStart", true},
      {StartSwitches(page) + L" /install_path \"" + install_path_ + L"\"", "MissingInstallPath", true},
      {StartSwitches(page) + path + L" /desktop", "TrailingText", true},
      {StartSwitches(page) + path + L" /source:store", "MissingAppFrom", true},
      // The form is right, but it is not the page the product's setup makes.
      {StartSwitches(page) + path, "NotTheProductsPage", false},
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove(FsPath(PathJoin(folder_, L"installer-control.txt")), ignored);
    if (c.with_control) WriteControl({{"page_name", WideToUtf8(page)}});
    const RunResult run = RunProgram(exe, c.parameters, nullptr);
    EXPECT_EQ(kExitRejected, run.exit_code) << c.error;
    const Record record = InstallerRecord();
    EXPECT_EQ("rejected", RecordValue(record, "result")) << c.error;
    EXPECT_EQ(c.error, RecordValue(record, "error"));
    EXPECT_EQ(WideToUtf8(c.parameters), RecordValue(record, "command_line"));
    EXPECT_FALSE(fs::exists(FsPath(install_path_))) << c.error;
  }
}

}  // namespace
