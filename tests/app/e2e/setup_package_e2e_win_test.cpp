// The local package mode end to end: a package made by norvik-package is
// installed in-process by the real setup window (the demo deployment's
// window, started by norvik-package-setup with run options naming the
// package) under wine64, against the prefix's real registry, folders and
// shell links. The checks read the install folder, the Uninstall key, the
// shortcut folders and the setup log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/system/known_folders.h"
#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"
#include "common/text/text_convert.h"
#include "tests/app/e2e/setup_session_win.h"
#include "tests/package/package_test_files.h"
#include "tools/package/package_tool.h"

#include <shlobj.h>

namespace fs = std::filesystem;
using e2e::SetupSession;

namespace {

// The window's controls on the 622 x 405 grid (setup_layout.h).
constexpr int kW = 622;
constexpr int kH = 405;
constexpr POINT kInstall{311, 374};
constexpr POINT kCustom{kW - 80, kH - 33};
constexpr POINT kDesktopBox{60, kH + 89};
constexpr WPARAM kBoxButton1 = 1629;  // the OK of a one-button box

constexpr char kMainExe[] = "Norvik Screen Recorder64.exe";
constexpr char kFailedLine[] = "Install File FAILED error code = FFFFFFFF, last error = ";

const std::vector<std::string> kUninstallValues = {
    "DisplayIcon", "Version",  "DisplayVersion", "DisplayName",          "EstimatedSize",   "HelpLink",
    "InstallDate", "InstallLocation", "NoModify", "NoRepair",            "Publisher",       "QuietUninstallString",
    "sEstimatedSize2", "UninstallString", "URLInfoAbout", "URLUpdateInfo", "cfg_flag"};

std::wstring WindowsPath(const char* host_path) {
  std::wstring path = L"Z:" + Utf8ToWide(host_path);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

using package_test::PatchU64;
using package_test::ReadBytes;
using package_test::ReadU64;
using package_test::WriteBytes;

fs::path ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return fs::path();
  return fs::path(path);
}

// Every shell link below `folder` (recursive) whose path names the product.
std::vector<fs::path> ProductLinks(const fs::path& folder) {
  std::vector<fs::path> links;
  std::error_code error;
  if (folder.empty() || !fs::exists(folder, error)) return links;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::wstring path = it->path().wstring();
    if (it->path().extension() == L".lnk" && path.find(L"Norvik") != std::wstring::npos) links.push_back(it->path());
  }
  return links;
}

// The desktop is looked at one level deep only: wine may map it to the
// host's home folder, which is no place to walk.
std::vector<fs::path> DesktopLinks() {
  std::vector<fs::path> links;
  for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
    std::error_code error;
    const fs::path folder = ShellFolder(csidl);
    if (folder.empty()) continue;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const fs::path& path = it->path();
      if (path.extension() == L".lnk" && path.filename().wstring().find(L"Norvik") != std::wstring::npos) {
        links.push_back(path);
      }
    }
  }
  return links;
}

std::vector<fs::path> StartMenuLinks() {
  std::vector<fs::path> links = ProductLinks(ShellFolder(CSIDL_PROGRAMS));
  for (const fs::path& link : ProductLinks(ShellFolder(CSIDL_COMMON_PROGRAMS))) links.push_back(link);
  return links;
}

void RemoveProductLinks() {
  std::error_code ignored;
  for (const fs::path& link : DesktopLinks()) fs::remove(link, ignored);
  for (const fs::path& link : StartMenuLinks()) fs::remove(link, ignored);
  for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
    const fs::path folder = ShellFolder(csidl);
    if (folder.empty()) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
      if (entry.path().wstring().find(L"Norvik") != std::wstring::npos) fs::remove_all(entry.path(), ignored);
    }
  }
}

// The product's Uninstall key (32-bit view, where the setup program writes)
// and its value names in the order they are listed.
struct UninstallEntry {
  bool found = false;
  std::vector<std::string> names;
  DWORD cfg_flag = 0;
  bool has_cfg_flag = false;
  std::string install_location;
};

UninstallEntry ReadUninstallEntry() {
  UninstallEntry entry;
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                    KEY_READ | KEY_WOW64_32KEY, &raw) != ERROR_SUCCESS) {
    return entry;
  }
  ScopedRegKey list(raw);
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(list.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (std::wstring(name).rfind(L"Norvik Screen Recorder", 0) != 0) continue;
    HKEY product_raw = nullptr;
    if (RegOpenKeyExW(list.get(), name, 0, KEY_READ, &product_raw) != ERROR_SUCCESS) continue;
    ScopedRegKey product(product_raw);
    for (DWORD v = 0;; ++v) {
      wchar_t value[256];
      DWORD value_length = 256;
      if (RegEnumValueW(product.get(), v, value, &value_length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        break;
      }
      entry.names.push_back(WideToUtf8(value));
    }
    DWORD size = sizeof entry.cfg_flag;
    entry.has_cfg_flag = RegQueryValueExW(product.get(), L"cfg_flag", nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(&entry.cfg_flag), &size) == ERROR_SUCCESS;
    char location[512] = {};
    DWORD location_size = sizeof location - 1;
    if (RegQueryValueExA(product.get(), "InstallLocation", nullptr, nullptr, reinterpret_cast<BYTE*>(location),
                         &location_size) == ERROR_SUCCESS) {
      entry.install_location = location;
    }
    // Keys made by reading cfg_flag alone hold no values: the entry is the one with values.
    if (!entry.names.empty()) {
      entry.found = true;
      return entry;
    }
  }
  return entry;
}

// Regular files below `folder` (the empty "InstallerTemp" that moving
// locked files aside leaves is no file).
size_t FilesBelow(const fs::path& folder) {
  size_t count = 0;
  std::error_code error;
  if (!fs::exists(folder, error)) return 0;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) ++count;
  }
  return count;
}

fs::path DefaultInstallFolder() {
  return ShellFolder(CSIDL_PROGRAM_FILES) / "NorvikAI" / "Norvik Screen Recorder";
}

std::string TailOfLog() {
  const std::string log = SetupSession::Log();
  return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}

class SetupPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::CleanMachine();
    RemoveProductLinks();
    work_ = fs::temp_directory_path() / ("norvik_package_e2e_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(work_);
    MakeProductFolder();
    package_ = work_ / "NorvikLocal.exe";
    ASSERT_TRUE(BuildPackage(package_));
  }
  void TearDown() override {
    if (session_) session_->End();
    session_.reset();
    if (HasFailure()) std::cerr << "setup log (end):\n" << TailOfLog() << "\n";
    std::error_code ignored;
    fs::remove_all(work_, ignored);
    RemoveProductLinks();
  }

  // The product: its main executable (the fake product, which records how it
  // was started), a text and a file in a sub-folder.
  void MakeProductFolder() {
    product_ = work_ / "product";
    const std::string fake_product = ReadBytes(WindowsPath(NORVIK_FAKE_PRODUCT_EXE));
    ASSERT_FALSE(fake_product.empty());
    WriteBytes(product_ / kMainExe, fake_product);
    WriteBytes(product_ / "readme.txt", "Norvik Screen Recorder\r\n");
    std::string data(300000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 31) ^ (i >> 7));
    WriteBytes(product_ / "data" / "effects.bin", data);
    uninstaller_ = work_ / "uninstall-source.exe";
    WriteBytes(uninstaller_, fake_product);
  }

  bool BuildPackage(const fs::path& output) {
    std::ostringstream out, err;
    const int code = RunPackageTool({"--folder", WideToAnsi(product_.wstring()), "--uninstaller",
                                     WideToAnsi(uninstaller_.wstring()), "--output", WideToAnsi(output.wstring())},
                                    out, err);
    EXPECT_EQ(code, 0) << err.str();
    return code == 0;
  }

  void Launch(const std::wstring& arguments) {
    session_ = std::make_unique<SetupSession>(WindowsPath(NORVIK_PACKAGE_SETUP_EXE),
                                              L"--package \"" + package_.wstring() + L"\" " + arguments);
  }

  HWND Start(const std::wstring& arguments) {
    Launch(arguments);
    HWND window = session_->WaitForWindow(e2e::kSetupTitle, 60);
    EXPECT_NE(nullptr, window) << "the setup window did not appear within 60 s";
    return window;
  }

  void Click(HWND window, POINT at) { SetupSession::Click(window, at.x, at.y); }

  bool PressInstall(HWND window) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      Click(window, kInstall);
      if (session_->WaitForLog("OnBtnInstall", 2)) return true;
    }
    return false;
  }

  // The product's files, as packed, are in `folder`; so are the uninstaller
  // and the package's header beside it.
  void ExpectInstalledInto(const fs::path& folder) {
    EXPECT_EQ(ReadBytes(folder / kMainExe), ReadBytes(product_ / kMainExe));
    EXPECT_EQ(ReadBytes(folder / "readme.txt"), ReadBytes(product_ / "readme.txt"));
    EXPECT_EQ(ReadBytes(folder / "data" / "effects.bin"), ReadBytes(product_ / "data" / "effects.bin"));
    EXPECT_EQ(ReadBytes(folder / "uninstall.exe"), ReadBytes(uninstaller_));
    const std::string package = ReadBytes(package_);
    const uint64_t header = ReadU64(package, 32);
    EXPECT_EQ(ReadBytes(folder / "uninstall.exe.bin"), package.substr(header, 4096));
  }

  // A corrupt package ends on the finished page with its code: the failure
  // box is answered, and nothing of the product exists anywhere.
  void ExpectCorruptPackageRefused(int code, const fs::path& install_folder) {
    // The automatic install starts while the window initialises, so the box
    // may come before the window shows.
    Launch(L"--auto-install --install-path \"" + install_folder.wstring() + L"\"");
    HWND box = nullptr;
    e2e::PollUntil(60, [&] {
      HWND other = session_->WaitForOtherDialog(session_->SetupWindow(), 0);
      wchar_t title[128] = {};
      if (other != nullptr) GetWindowTextW(other, title, 128);
      if (other != nullptr && std::wstring(title) != e2e::kSetupTitle) box = other;
      return box != nullptr || !session_->Running();
    });
    ASSERT_NE(nullptr, box) << "no failure box";
    PostMessageW(box, WM_COMMAND, kBoxButton1, 0);
    const std::string failed = kFailedLine + std::to_string(code) + ".";
    ASSERT_TRUE(session_->WaitForLog(failed, 30)) << "missing: " << failed;
    EXPECT_FALSE(SetupSession::LogHas("Begin unpack file.")) << "a corrupt package reached the extraction";
    EXPECT_EQ(FilesBelow(install_folder), 0u) << "files were written into the install folder";
    EXPECT_FALSE(ReadUninstallEntry().found) << "a corrupt package was registered";
    EXPECT_TRUE(StartMenuLinks().empty());
    EXPECT_TRUE(DesktopLinks().empty());
    // The finished page shows without its start button; the user closes it.
    HWND window = session_->WaitForWindow(e2e::kSetupTitle, 30);
    ASSERT_NE(nullptr, window) << "the window closed after the failure";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(session_->WaitForExit(120));
  }

  fs::path work_;
  fs::path product_;
  fs::path uninstaller_;
  fs::path package_;
  std::unique_ptr<SetupSession> session_;
};

// A user's install with the desktop box left checked: the files, the
// uninstaller, the Uninstall entry with its 17 values, the Start menu and
// desktop shortcuts; the product starts ("Start after install" is checked)
// and the next run reads back the option bits.
TEST_F(SetupPackageTest, UserInstallUnpacksRegistersAndStartsTheProduct) {
  HWND window = Start(L"");
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog("Finish(AfterInstall)", 120)) << "the package was not installed";
  EXPECT_TRUE(SetupSession::LogHas("Unpack file use buffer."));
  EXPECT_TRUE(SetupSession::LogHas("Install File Result 0"));
  EXPECT_TRUE(session_->WaitForExit(120)) << "the window stayed after starting the product";

  const fs::path folder = DefaultInstallFolder();
  ExpectInstalledInto(folder);
  // The product's install step runs it first; then it is started for the user.
  EXPECT_TRUE(e2e::PollUntil(20, [&] {
    return e2e::RecordValue(folder / "product-record.txt", "switches").find("--runapp") != std::string::npos;
  })) << "the product was not started: " << e2e::ReadText(folder / "product-record.txt");

  const UninstallEntry entry = ReadUninstallEntry();
  ASSERT_TRUE(entry.found);
  // The registry lists value names in its own order (wine sorts them).
  std::vector<std::string> names = entry.names, expected_names = kUninstallValues;
  std::sort(names.begin(), names.end());
  std::sort(expected_names.begin(), expected_names.end());
  EXPECT_EQ(names, expected_names);
  ASSERT_TRUE(entry.has_cfg_flag);
  EXPECT_EQ(entry.cfg_flag & 1u, 1u) << "the desktop box was checked";
  EXPECT_FALSE(StartMenuLinks().empty()) << "no Start menu shortcut";
  EXPECT_FALSE(DesktopLinks().empty()) << "no desktop shortcut although the box was checked";

  // The next run reads the stored option bits back.
  const std::string expected = "Read Setup Cfg Flag : " + std::to_string(entry.cfg_flag) + ",";
  const size_t lines_before = SetupSession::Log().size();
  session_.reset();
  HWND again = Start(L"");
  ASSERT_NE(nullptr, again);
  ASSERT_TRUE(e2e::PollUntil(30, [&] { return SetupSession::Log().find(expected, lines_before) != std::string::npos; }))
      << "the second run did not read " << expected;
}

// Unchecking the desktop box: the Start menu shortcuts come, the desktop one
// does not, and the stored option bits say so.
TEST_F(SetupPackageTest, UncheckedDesktopBoxMakesNoDesktopShortcut) {
  HWND window = Start(L"");
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(e2e::OpenOptionsPanel(window, kCustom.x, kCustom.y, kH)) << "the options panel did not open";
  Click(window, kDesktopBox);
  Sleep(500);  // the box's state is drawn, not reported: give the click time to land
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog("Finish(AfterInstall)", 120));
  EXPECT_TRUE(session_->WaitForExit(120));
  ExpectInstalledInto(DefaultInstallFolder());
  const UninstallEntry entry = ReadUninstallEntry();
  ASSERT_TRUE(entry.found);
  ASSERT_TRUE(entry.has_cfg_flag);
  EXPECT_EQ(entry.cfg_flag & 1u, 0u);
  EXPECT_FALSE(StartMenuLinks().empty());
  EXPECT_TRUE(DesktopLinks().empty()) << "a desktop shortcut although the box was unchecked";
}

// An automatic install into a chosen folder closes by itself and stores no
// option bits (the boxes were never shown).
TEST_F(SetupPackageTest, AutomaticInstallIntoTheChosenFolderClosesByItself) {
  const fs::path folder = work_ / "Apps" / "Norvik";
  HWND window = Start(L"--auto-install --install-path \"" + folder.wstring() + L"\"");
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(session_->WaitForExit(180)) << "the automatic install did not close the window";
  EXPECT_TRUE(SetupSession::LogHas("Finish(AfterInstall)"));
  ExpectInstalledInto(folder);
  const std::string switches = e2e::RecordValue(folder / "product-record.txt", "switches");
  EXPECT_NE(switches.find("/install"), std::string::npos) << "the product's install step did not run: " << switches;
  EXPECT_EQ(switches.find("--runapp"), std::string::npos) << "the product started without being asked to";
  const UninstallEntry entry = ReadUninstallEntry();
  ASSERT_TRUE(entry.found);
  EXPECT_FALSE(entry.has_cfg_flag);
  EXPECT_EQ(FsPath(AnsiToWide(entry.install_location)), folder);
}

TEST_F(SetupPackageTest, HeaderOffsetPastTheEndEndsWithOffsetError) {
  const uint64_t length = fs::file_size(package_);
  PatchU64(package_, 32, length + 100);
  ExpectCorruptPackageRefused(10006, work_ / "Apps" / "Norvik");
  const std::string line = "Offset error 10006  Offset - " + std::to_string(length + 100) +
                           "  file length- " + std::to_string(length) + ".";
  EXPECT_TRUE(SetupSession::LogHas(line)) << "missing: " << line;
}

TEST_F(SetupPackageTest, ArchivePastTheEndEndsWithReadFileError) {
  const uint64_t header = ReadU64(ReadBytes(package_), 32);
  PatchU64(package_, header + 32, fs::file_size(package_));
  ExpectCorruptPackageRefused(10007, work_ / "Apps" / "Norvik");
}

TEST_F(SetupPackageTest, UninstallerPastTheEndEndsBeforeAnythingIsUnpacked) {
  const uint64_t header = ReadU64(ReadBytes(package_), 32);
  PatchU64(package_, header + 8, fs::file_size(package_) - 10);
  ExpectCorruptPackageRefused(10007, work_ / "Apps" / "Norvik");
}

}  // namespace
