// Starting programs through the shell under wine64: the elevated run of a
// small program with a quoted folder on its command line, waiting for it,
// the time-out that ends it, and the result of opening a page.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/system/shell_launch_win.h"
#include "scratch_folder.h"
#include "system_test_child_win.h"

namespace {

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RunElevatedTest, StartsTheProgramAndItsExitCodeIsRead) {
  ScratchFolder folder;
  std::wstring record = PathJoin(folder.Path(), L"command line.txt");
  std::wstring install_path = L" /install_path\"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder\"";
  std::wstring parameters = L"record \"" + record + L"\" 42 /very_silent" + install_path;

  ElevatedRun run = RunElevated(TestChildPath(), parameters, SW_HIDE);
  ASSERT_TRUE(run.started) << "error " << run.last_error;
  EXPECT_GT(run.instance, 32);
  EXPECT_FALSE(run.Cancelled());
  ASSERT_TRUE(run.process.valid());

  ProcessWait wait = WaitProcess(run.process.get(), 30000);
  EXPECT_EQ(wait.outcome, WaitOutcome::kExited);
  EXPECT_EQ(wait.exit_code, 42u);
  std::string command_line = ReadFile(record);
  EXPECT_NE(command_line.find(WideToUtf8(install_path)), std::string::npos) << command_line;
}

// The installer starts in the folder it is given (the system folder), not in
// the setup program's current folder.
TEST(RunElevatedTest, StartsInTheGivenWorkingFolder) {
  ScratchFolder folder;
  const std::wstring record = PathJoin(folder.Path(), L"folder.txt");
  const std::wstring system = SystemFolder();
  ASSERT_FALSE(system.empty());
  ElevatedRun run = RunElevated(TestChildPath(), L"record-folder \"" + record + L"\"", SW_HIDE, system);
  ASSERT_TRUE(run.started) << "error " << run.last_error;
  ASSERT_TRUE(run.process.valid());
  EXPECT_EQ(WaitProcess(run.process.get(), 30000).outcome, WaitOutcome::kExited);
  EXPECT_EQ(ReadFile(record), WideToUtf8(system));
}

BOOL CALLBACK CloseOwnDialog(HWND window, LPARAM closed) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (owner == GetCurrentProcessId() && IsWindowVisible(window) && std::wstring(class_name) == L"#32770") {
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    ++*reinterpret_cast<std::atomic<int>*>(closed);
  }
  return TRUE;
}

// The shell reports a failed start in a message box of its own; this presses
// OK on every dialog box of this process until it ends (at most 30 s).
class ShellBoxCloser {
 public:
  ShellBoxCloser()
      : thread_([this] {
          auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
          while (!stop_ && std::chrono::steady_clock::now() < until) {
            EnumWindows(&CloseOwnDialog, reinterpret_cast<LPARAM>(&closed_));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        }) {}
  ~ShellBoxCloser() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> closed_{0};
  std::thread thread_;
};

TEST(RunElevatedTest, MissingProgramFailsWithItsError) {
  ScratchFolder folder;
  ShellBoxCloser closer;
  ElevatedRun run = RunElevated(PathJoin(folder.Path(), L"missing.exe"), L"", SW_HIDE);
  EXPECT_FALSE(run.started);
  EXPECT_LE(run.instance, 32);
  EXPECT_NE(run.last_error, 0u);
  EXPECT_FALSE(run.Cancelled());
  EXPECT_FALSE(run.process.valid());
}

TEST(WaitProcessTest, TimeOutEndsTheProcess) {
  ScopedKernelHandle child = StartTestChild(TestChildPath(), L"sleep 60000");
  ASSERT_TRUE(child.valid());
  ProcessWait wait = WaitProcess(child.get(), 200);
  EXPECT_EQ(wait.outcome, WaitOutcome::kTimedOut);
  EXPECT_EQ(WaitForSingleObject(child.get(), 5000), WAIT_OBJECT_0) << "the process still runs after the time-out";
}

TEST(WaitProcessTest, InvalidHandleFails) {
  EXPECT_EQ(WaitProcess(nullptr, 100).outcome, WaitOutcome::kFailed);
}

TEST(OpenWebPageTest, AnswersTheShellResult) {
  ScratchFolder folder;
  intptr_t result = OpenWebPage(PathJoin(folder.Path(), L"missing.html"));
  EXPECT_LE(result, 32);
  EXPECT_EQ(result, OpenWebPage(WideToAnsi(PathJoin(folder.Path(), L"missing.html"))));
}

}  // namespace
