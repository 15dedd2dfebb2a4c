// The user's session under wine64: administrator membership, the shutdown
// privilege, and starting a program as the desktop user.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/system/desktop_launch.h"
#include "app/system/user_session_win.h"
#include "common/system/windows_headers.h"
#include <shlobj.h>
#include "scratch_folder.h"
#include "system_test_child_win.h"

namespace {

// The file's text once it exists and holds something (at most 30 s).
std::string WaitForText(const std::wstring& path) {
  for (int i = 0; i < 300; ++i) {
    std::ifstream in(FsPath(path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// A task bar window of this process when the prefix has none, so that the
// desktop-token route finds a shell to take its token from.
class StandInTaskBar {
 public:
  StandInTaskBar() {
    if (FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr) return;
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"Shell_TrayWnd";
    RegisterClassW(&window_class);
    window_ = CreateWindowW(L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  ~StandInTaskBar() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  StandInTaskBar(const StandInTaskBar&) = delete;
  StandInTaskBar& operator=(const StandInTaskBar&) = delete;

 private:
  HWND window_ = nullptr;
};

TEST(UserSessionTest, AdministratorTestAgreesWithTheShell) { EXPECT_EQ(IsUserAdmin(), IsUserAnAdmin() != FALSE); }

TEST(UserSessionTest, ShutdownPrivilegeCanBeEnabled) { EXPECT_TRUE(EnableShutdownPrivilege()); }

TEST(UserSessionTest, VistaOrLater) { EXPECT_TRUE(IsVistaOrLater()); }

// The product must see its switches after its own name, whichever route the
// start takes (the route depends on the prefix's rights).
TEST(UserSessionTest, LaunchAsDesktopUserStartsTheProgramWithItsSwitches) {
  StandInTaskBar task_bar;
  ScratchFolder folder;
  std::wstring record = PathJoin(folder.Path(), L"product switches.txt");
  std::wstring parameters = L"record \"" + record + L"\" 0 --installmode --runapp";

  bool token_route = ChooseLaunchRoute(IsVistaOrLater(), IsUserAdmin()) == LaunchRoute::kDesktopUserToken;
  RecordProperty("route", token_route ? "desktop user token" : "shell open");
  ASSERT_TRUE(LaunchAsDesktopUser(TestChildPath(), parameters, folder.Path(), SW_SHOWNORMAL));
  std::string command_line = WaitForText(record);
  EXPECT_NE(command_line.find("--installmode --runapp"), std::string::npos) << command_line;
  EXPECT_EQ(command_line.find("\"" + WideToUtf8(TestChildPath()) + "\""), 0u) << command_line;
}

}  // namespace
