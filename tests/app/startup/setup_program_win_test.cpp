// Runs the demo deployment's NorvikSetup.exe as a user would start it and
// reads the setup log it writes in the real Documents folder of the prefix.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/system/known_folders.h"
#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"
// After <windows.h>, which it needs.
#include <tlhelp32.h>
#include "common/text/text_convert.h"
#include "tests/support/setup_log_reading.h"

namespace fs = std::filesystem;

namespace {

using setup_log::kRunHeader;
using setup_log::kRunHeaderLength;
using setup_log::Messages;
using setup_log::ReadAll;

// The build hands us a Unix path; wine maps the Unix root to drive Z:.
std::wstring SetupExePath() {
  std::wstring path = L"Z:" + Utf8ToWide(NORVIK_DEMO_SETUP_EXE);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

fs::path ProductDocs() { return FsPath(DocumentsFolder()) / "NorvikAI" / "Norvik Screen Recorder"; }
fs::path LogFile() { return ProductDocs() / "Log" / "install.log"; }
fs::path TesterFile() { return FsPath(DocumentsFolder()) / "KelDebugConfig.ini"; }

struct FindWindowOf {
  DWORD process_id;
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<FindWindowOf*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t title[128] = {};
  GetWindowTextW(window, title, 128);
  if (owner == search->process_id && std::wstring(title) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND TopWindowOf(DWORD process_id, const wchar_t* title) {
  FindWindowOf search{process_id, title, nullptr};
  EnumWindows(&MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The confirmation box's "Yes" (its first button).
constexpr WPARAM kConfirmYes = 1629;

struct FindDialogOf {
  DWORD process_id;
  HWND skip;
  HWND found;
};

BOOL CALLBACK MatchOtherDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<FindDialogOf*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process_id || window == search->skip || !IsWindowVisible(window)) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wstring(name) != L"#32770") return TRUE;  // dialogs only, not the shadow window
  GetWindowTextW(window, name, 64);
  if (std::wstring(name) == L"Info View") return TRUE;  // the diagnostics window
  search->found = window;
  return FALSE;
}

// A visible dialog of the process other than `setup_window`.
HWND OtherDialogOf(DWORD process_id, HWND setup_window) {
  FindDialogOf search{process_id, setup_window, nullptr};
  EnumWindows(&MatchOtherDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Starts the setup program (`program`, started in `folder` when given),
// waits until its setup window is up (the start-up sequence has then written
// its lines), lets `while_open` look at the running program, closes the
// window the way the user would and returns the program's exit code.
DWORD RunSetupProgramOnce(const std::function<void(DWORD process_id)>& while_open = nullptr,
                          const std::wstring& program = SetupExePath(), const std::wstring& folder = {}) {
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    ADD_FAILURE() << "cannot start " << WideToUtf8(command) << ": error " << GetLastError();
    return 0xFFFFFFFF;
  }
  ScopedKernelHandle process(info.hProcess);
  ScopedKernelHandle thread(info.hThread);
  HWND setup_window = nullptr;
  for (int i = 0; i < 600 && setup_window == nullptr; ++i) {  // at most 60 s
    setup_window = TopWindowOf(info.dwProcessId, L"Norvik Screen Recorder Installer");
    if (setup_window == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(nullptr, setup_window) << "the setup window never appeared";
  if (setup_window != nullptr) {
    if (while_open) while_open(info.dwProcessId);
    PostMessageW(setup_window, WM_CLOSE, 0, 0);
    // Closing on the options page asks first; the user answers "Yes".
    HWND box = nullptr;
    for (int i = 0; i < 100 && box == nullptr && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT; ++i) {
      box = OtherDialogOf(info.dwProcessId, setup_window);
      if (box == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(nullptr, box) << "closing the window did not ask for confirmation";
    if (box != nullptr) PostMessageW(box, WM_COMMAND, kConfirmYes, 0);
  }
  if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    ADD_FAILURE() << "the setup program did not end after its window was closed";
  }
  DWORD exit_code = 0xFFFFFFFF;
  GetExitCodeProcess(process.get(), &exit_code);
  return exit_code;
}

class SetupProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ignored;
    fs::remove_all(ProductDocs(), ignored);
    fs::remove(TesterFile(), ignored);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove(TesterFile(), ignored);
  }
};

TEST_F(SetupProgramTest, FirstRunLogStartsWithHeaderVersionAndSystemMode) {
  EXPECT_EQ(0u, RunSetupProgramOnce());
  std::string content = ReadAll(LogFile());
  ASSERT_EQ(0u, content.find(kRunHeader)) << content;
  std::vector<std::string> messages = Messages(content.substr(kRunHeaderLength));
  ASSERT_GE(messages.size(), 2u) << content;
  EXPECT_EQ("Setup Init. Version 1.0.6.0", messages[0]);
  EXPECT_EQ("System Mode : x64", messages[1]) << "wine64 is a 64-bit Windows";
  for (const std::string& message : messages) EXPECT_NE("Test Mode : true", message);
}

TEST_F(SetupProgramTest, TwoRunsLeaveTwoHeadersInOneLog) {
  RunSetupProgramOnce();
  std::string first = ReadAll(LogFile());
  RunSetupProgramOnce();
  std::string both = ReadAll(LogFile());
  ASSERT_EQ(0u, both.find(first)) << "the second run must keep every line of the first";
  EXPECT_EQ(first.size(), both.find(kRunHeader, 1));
}

TEST_F(SetupProgramTest, OnlyTestModeOneWritesTheTestModeLine) {
  struct Case {
    const char* value;
    bool line_expected;
  } cases[] = {{"2", false}, {"1", true}};
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove_all(ProductDocs(), ignored);
    std::ofstream(TesterFile()) << "[root]\r\nsetup_test_mode=" << c.value << "\r\n";
    RunSetupProgramOnce();
    std::vector<std::string> messages = Messages(ReadAll(LogFile()).substr(kRunHeaderLength));
    ASSERT_GE(messages.size(), 2u);
    bool seen = messages.size() > 3 && messages[2] == "Test Mode : true" && messages[3].empty();
    EXPECT_EQ(c.line_expected, seen) << "setup_test_mode=" << c.value;
  }
}

TEST_F(SetupProgramTest, DiagnosticsWindowOpensOnlyForTheTesterSwitch) {
  struct Case {
    const char* ini;
    bool expected;
  } cases[] = {{nullptr, false}, {"[root]\r\nshow_info_view=1\r\n", true}, {"[root]\r\nshow_info_view=2\r\n", false}};
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove(TesterFile(), ignored);
    if (c.ini != nullptr) std::ofstream(TesterFile()) << c.ini;
    bool seen = false;
    EXPECT_EQ(0u, RunSetupProgramOnce([&seen](DWORD process_id) {
      HWND view = TopWindowOf(process_id, L"Info View");
      seen = view != nullptr && IsWindowVisible(view);
    }));
    EXPECT_EQ(c.expected, seen) << (c.ini != nullptr ? c.ini : "no tester file");
  }
}

// The download manifest travels inside the program as resources "XML" 501 and
// 502 (the same text), describing the demo package on the loopback mirrors.
TEST(SetupProgramResources, CarryTheDemoManifest) {
  ScopedLibrary module(LoadLibraryExW(SetupExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module) << "error " << GetLastError();
  std::string texts[2];
  const int ids[2] = {501, 502};
  for (int i = 0; i < 2; ++i) {
    HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(ids[i]), L"XML");
    ASSERT_NE(nullptr, found) << ids[i];
    HGLOBAL loaded = LoadResource(module.get(), found);
    ASSERT_NE(nullptr, loaded);
    texts[i].assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module.get(), found));
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(std::string::npos, texts[0].find("<download size=\"60939784\""));
  EXPECT_NE(std::string::npos, texts[0].find("<url size=\"10\">"));
  EXPECT_NE(std::string::npos, texts[0].find("<hash size=\"60\">"));
  EXPECT_NE(std::string::npos, texts[0].find("http://127.0.0.11/download/NorvikScreenRecorder_Setup.exe"));
}

// The full paths of the modules loaded in process `process_id`.
std::vector<std::wstring> LoadedModules(DWORD process_id) {
  std::vector<std::wstring> paths;
  ScopedKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process_id));
  if (!snapshot) return paths;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32FirstW(snapshot.get(), &entry); more; more = Module32NextW(snapshot.get(), &entry)) {
    paths.push_back(entry.szExePath);
  }
  return paths;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The loaded module of that file name (any folder), or empty.
std::wstring ModuleNamed(const std::vector<std::wstring>& modules, const std::wstring& name) {
  for (const std::wstring& path : modules) {
    if (Lower(FsPath(path).filename().wstring()) == name) return path;
  }
  return {};
}

// Sets an environment variable of this process (inherited by the programs it
// starts) for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedEnvironment() { SetEnvironmentVariableW(name_, nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const wchar_t* name_;
};

// A browser's Downloads folder holds whatever was downloaded before the setup
// program. Stand-ins named like the system DLLs the program uses lie beside
// it, and wine is told to prefer a DLL file it finds over its own built-in
// one: the program, started from that folder, must load the system's copies
// and never a stand-in.
TEST(SetupProgramLibraries, LoadsNoDllFromItsOwnFolder) {
  const wchar_t* const kPlanted[] = {L"dwmapi",  L"iphlpapi", L"netapi32", L"crypt32",
                                     L"bcrypt",  L"secur32",  L"comctl32", L"msimg32"};
  const fs::path folder = fs::temp_directory_path() / "norvik-planted-dlls";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  const fs::path program = folder / "NorvikSetup.exe";
  fs::copy_file(FsPath(SetupExePath()), program);
  std::wstring overrides;
  for (const wchar_t* name : kPlanted) {
    fs::copy_file(FsPath(L"Z:" + Utf8ToWide(NORVIK_PLANTED_LIBRARY)), folder / (std::wstring(name) + L".dll"));
    overrides += (overrides.empty() ? L"" : L",") + std::wstring(name);
  }
  ScopedEnvironment native_first(L"WINEDLLOVERRIDES", overrides + L"=n,b");

  std::vector<std::wstring> modules;
  RunSetupProgramOnce(
      [&modules](DWORD process_id) {
        // The machine's identity for the start report needs IP Helper; wait
        // (bounded) until the program has come that far.
        for (int i = 0; i < 200 && ModuleNamed(modules, L"iphlpapi.dll").empty(); ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          modules = LoadedModules(process_id);
        }
      },
      program.wstring(), folder.wstring());

  for (const wchar_t* name : kPlanted) {
    const fs::path copy = folder / (std::wstring(name) + L".dll");
    EXPECT_FALSE(fs::exists(copy.wstring() + L".loaded")) << "the program loaded " << copy;
  }
  // Not passed by loading nothing: the two used at every start came from the
  // system folder.
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
  const std::wstring system_folder = Lower(system) + L"\\";
  for (const wchar_t* name : {L"dwmapi.dll", L"iphlpapi.dll"}) {
    const std::wstring path = Lower(ModuleNamed(modules, name));
    EXPECT_EQ(0u, path.find(system_folder)) << WideToUtf8(name) << " loaded from '" << WideToUtf8(path) << "'";
  }
  fs::remove_all(folder, ignored);
}

}  // namespace
