// The folder picker under wine64 in Xvfb: the dialog runs on a thread of its
// own, the test finds it and presses OK or Cancel as a user would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/system/folder_browse_win.h"
#include "scratch_folder.h"

namespace {

BOOL CALLBACK TakeDialog(HWND window, LPARAM found) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (std::wstring(class_name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

class FolderBrowseTest : public testing::Test {
 protected:
  // Opens the picker on `current`, waits (at most 30 s) until it shows, lets
  // it settle, presses `button` and answers what the picker answered.
  std::optional<std::wstring> BrowseAndPress(const std::wstring& current, int button) {
    std::atomic<DWORD> thread_id{0};
    std::optional<std::wstring> chosen;
    std::thread picker([&] {
      thread_id = GetCurrentThreadId();
      chosen = BrowseForInstallFolder(nullptr, current, L"Select a folder from the list below, and then click OK.");
    });
    HWND dialog = nullptr;
    for (int i = 0; i < 300 && dialog == nullptr; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (thread_id != 0) EnumThreadWindows(thread_id, &TakeDialog, reinterpret_cast<LPARAM>(&dialog));
    }
    EXPECT_NE(dialog, nullptr) << "the picker did not show";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (dialog != nullptr) PostMessageW(dialog, WM_COMMAND, button, 0);
    picker.join();
    return chosen;
  }

  // Not under the temporary folder: that lies below the hidden AppData
  // folder, which the picker's tree does not show and so cannot select.
  ScratchFolder root_{L"C:\\"};
};

TEST_F(FolderBrowseTest, OkAnswersTheCurrentFolderSelectedAtTheStart) {
  std::wstring current = root_.MakeFolder(JoinParts({L"Tools", L"Norvik Screen Recorder"}));
  std::optional<std::wstring> chosen = BrowseAndPress(current, IDOK);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, current);
}

TEST_F(FolderBrowseTest, CancelAnswersNothing) {
  EXPECT_FALSE(BrowseAndPress(root_.Path(), IDCANCEL).has_value());
}

}  // namespace
