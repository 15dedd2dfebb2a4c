// The setup window end to end: the demo deployment's NorvikSetup.exe under
// wine64, driven by posted mouse messages at its controls' coordinates,
// downloading from the demo mirror farm that the ctest fixture runs
// (setup_e2e_farm.sh). Each case starts from a machine that never saw the
// product and ends the setup program. The checks read the setup log, the
// fake installer's and the fake product's records and pictures of the
// screen. Failures that no test can cause from outside the program (a
// refused elevation prompt, an engine that cannot be made) come in through
// the demo deployment's NORVIK_DEMO_FAULTS (app/install/injected_faults.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/system/known_folders.h"
#include "common/system/windows_headers.h"
#include "common/text/text_convert.h"
#include "tests/app/e2e/setup_session_win.h"

#include <commctrl.h>
#include <minizip/unzip.h>

namespace fs = std::filesystem;
using e2e::Picture;
using e2e::SetupSession;

namespace {

// The window's controls on the 622 x 405 grid (setup_layout.h).
constexpr int kW = 622;
constexpr int kH = 405;
constexpr POINT kInstall{311, 374};
constexpr POINT kClose{kW - 13, 10};
constexpr POINT kCustom{kW - 80, kH - 33};
constexpr POINT kAccept{50, kH + 18};
constexpr POINT kBrowse{563, kH + 56};
constexpr RECT kLogoArea{0, 0, 206, 38};  // above the version label
constexpr RECT kCloseArea{kW - 22, 0, kW - 5, 21};
constexpr RECT kCountdownArea{3, kH - 94, kW - 3, kH - 57};
constexpr RECT kInstallArea{kW / 2 - 60, kH - 51, kW / 2 + 60, kH - 11};
// Below the failed page's text box (30, y0+80)-(W-30, y0+160), y0 = 24.
constexpr RECT kFailureTextLastLine{30, 24 + 164, kW - 30, 24 + 190};
constexpr RECT kInstallPercentArea{kW / 2 - 50, kH - 80, kW / 2 + 50, kH - 20};

// The box's answers (message_box_layout.h).
constexpr WPARAM kBoxButton1 = 1629;
constexpr WPARAM kBoxButton2 = 1630;

constexpr char kInstallLine[] = "SetupDlg::OnBtnInstall, eInstall(0)";
constexpr char kDownloadBegins[] = "Download_BeginDownload";
constexpr char kInstallBegins[] = "Begin install...";
constexpr char kDownloadFailed[] = "Download Failed. Show retry.";
constexpr char kThankYou[] = "thankyou url: ";
constexpr char kDownloadSucceeded[] = "Download Finish Result : succeed(5).";
constexpr char kRefusedStart[] = "Injected fault: the elevated start fails with error 1223.";

// The demo deployment's faults (app/install/injected_faults.h), given to the
// setup program through its environment.
constexpr wchar_t kFaultVariable[] = L"NORVIK_DEMO_FAULTS";

fs::path FarmDir() {
  const char* dir = std::getenv("NORVIK_E2E_FARM_DIR");
  return dir != nullptr ? FsPath(Utf8ToWide(dir)) : fs::path();
}

fs::path InstallerRecord() { return e2e::DownloadFolder() / "installer-record.txt"; }

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void WriteTesterFile(const std::string& root_lines) { WriteFile(e2e::TesterFile(), "[root]\r\n" + root_lines); }

// Holds the fake installer at `per_mille` for `ms` milliseconds.
void HoldInstallerAt(int per_mille, int ms) {
  WriteFile(e2e::DownloadFolder() / "installer-control.txt",
            "hold_at=" + std::to_string(per_mille) + "\nhold_ms=" + std::to_string(ms) + "\n");
}

// The folder the fake installer installed into, as this process sees it.
fs::path InstalledFolder() {
  const std::string path = e2e::RecordValue(InstallerRecord(), "install_path");
  return path.empty() ? fs::path() : FsPath(Utf8ToWide(path));
}

std::string TailOfLog() {
  const std::string log = SetupSession::Log();
  return log.size() > 3000 ? log.substr(log.size() - 3000) : log;
}

// The statistics documents the fixture's endpoint received, oldest first,
// and its request lines ("N POST /target status parts", a file part written
// "name[file name]").
std::vector<std::string> StatisticsDocuments() {
  std::vector<std::string> documents;
  for (int n = 1;; ++n) {
    const fs::path document = FarmDir() / "stats" / (std::to_string(n) + ".json_data");
    if (!fs::exists(document)) return documents;
    documents.push_back(e2e::ReadText(document));
  }
}

std::vector<std::string> StatisticsRequestLines() {
  std::vector<std::string> lines;
  std::ifstream log(FarmDir() / "stats" / "requests.log");
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

// The text of one entry of a ZIP file, read with minizip's reader; empty
// when the file or the entry is missing.
std::string ZipEntryText(const fs::path& zip_path, const char* entry) {
  unzFile zip = unzOpen64(zip_path.string().c_str());
  if (zip == nullptr) return std::string();
  std::string text;
  if (unzLocateFile(zip, entry, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buffer[4096];
    for (int read; (read = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0;) text.append(buffer, read);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return text;
}

// The setup log as the statistics endpoint received it: the "install.log"
// entry of the archive attached to the last request.
std::string ReceivedSetupLog() {
  const std::vector<std::string> lines = StatisticsRequestLines();
  if (lines.empty()) return std::string();
  const std::string number = lines.back().substr(0, lines.back().find(' '));
  return ZipEntryText(FarmDir() / "stats" / (number + ".upload_file"), "install.log");
}

bool HasStatus(const std::string& document, const std::string& status) {
  return document.find("\"install_status\":\"" + status + "\"") != std::string::npos;
}

// Where failing cases leave their pictures (the farm's folder).
void Keep(const Picture& picture, const std::string& name) {
  if (!FarmDir().empty() && picture.width > 0) picture.SaveBmp(FarmDir() / (name + ".bmp"));
}

class SetupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FarmDir().empty()) << "NORVIK_E2E_FARM_DIR is not set (the ctest fixture sets it)";
    e2e::CleanMachine();
    std::error_code ignored;
    fs::remove(FarmDir() / "fail", ignored);
    fs::remove(FarmDir() / "slow", ignored);
  }
  void TearDown() override {
    if (session_) session_->End();
    session_.reset();
    std::error_code ignored;
    fs::remove(FarmDir() / "fail", ignored);
    fs::remove(FarmDir() / "slow", ignored);
    if (HasFailure()) std::cerr << "setup log (end):\n" << TailOfLog() << "\n";
  }

  // Starts the setup program and waits for its window; `faults` are the
  // injected faults of this run (none when empty).
  HWND Start(const std::wstring& exe = L"", const std::wstring& faults = L"") {
    SetEnvironmentVariableW(kFaultVariable, faults.empty() ? nullptr : faults.c_str());
    session_ = std::make_unique<SetupSession>(exe);
    SetEnvironmentVariableW(kFaultVariable, nullptr);
    HWND window = session_->WaitForWindow(e2e::kSetupTitle, 60);
    EXPECT_NE(nullptr, window) << "the setup window did not appear within 60 s";
    return window;
  }

  void Click(HWND window, POINT at) { SetupSession::Click(window, at.x, at.y); }

  // The reports of this case: the documents received since it began. The
  // final report is sent while the window closes, so it is there once the
  // program has ended.
  std::vector<std::string> ReportsOfThisCase() const {
    std::vector<std::string> all = StatisticsDocuments();
    return std::vector<std::string>(all.begin() + std::min(all.size(), reports_before_), all.end());
  }
  size_t reports_before_ = StatisticsDocuments().size();

  // Presses Install until the window logs the press: a click that lands
  // while the window is still settling after its first appearance is lost
  // (bounded: five clicks, two seconds apart).
  bool PressInstall(HWND window) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      Click(window, kInstall);
      if (session_->WaitForLog("OnBtnInstall", 2)) return true;
    }
    return false;
  }

  // The install runs to the finished page: the installer's record and the
  // thank-you address.
  void ExpectInstallRunsToTheEnd() {
    ASSERT_TRUE(session_->WaitForLog(kInstallBegins, 180)) << "the download did not succeed";
    ASSERT_TRUE(session_->WaitForLog(kThankYou, 90)) << "the installer's run did not end";
    // The installer writes its result as it ends, which may be after the
    // window has read its last progress.
    std::string result;
    EXPECT_TRUE(e2e::PollUntil(30, [&] { return !(result = e2e::RecordValue(InstallerRecord(), "result")).empty(); }));
    EXPECT_EQ("installed", result) << e2e::ReadText(InstallerRecord());
  }

  std::unique_ptr<SetupSession> session_;
};

TEST_F(SetupWindowTest, InstallAtOnceDownloadsInstallsAndStartsTheProduct) {
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(kDownloadBegins, 20)) << "no download after Install";
  ExpectInstallRunsToTheEnd();

  const std::string command_line = e2e::RecordValue(InstallerRecord(), "command_line");
  EXPECT_EQ(0u, command_line.find("/start_mode_online /very_silent /output_progress:")) << command_line;
  EXPECT_NE(std::string::npos, command_line.find(" /install_path\"")) << command_line;

  const std::string log = SetupSession::Log();
  const size_t thank_you = log.find(kThankYou);
  const std::string address = log.substr(thank_you, log.find('\n', thank_you) - thank_you);
  EXPECT_NE(std::string::npos, address.find("?")) << "the thank-you address carries its queries: " << address;
  // The user-profile service hands out this token: the address carries it,
  // the setup log never shows it.
  EXPECT_NE(std::string::npos, address.find("&client_t=***")) << address;
  EXPECT_EQ(std::string::npos, log.find("demo-token-0001")) << "the user token reached the setup log";

  // "Start after install" is checked by default: the product starts and the
  // setup program closes.
  EXPECT_TRUE(session_->WaitForLog("Run Kel!!! ", 30));
  EXPECT_TRUE(session_->WaitForExit(60)) << "the setup program did not close after the finished page";
  const fs::path product_record = InstalledFolder() / "product-record.txt";
  EXPECT_TRUE(e2e::PollUntil(20, [&] { return fs::exists(product_record); }))
      << "the product did not start (no " << product_record << ")";
  EXPECT_NE(std::string::npos, e2e::RecordValue(product_record, "switches").find("--installmode --runapp"))
      << e2e::ReadText(product_record);

  // The statistics: a start report, then the final report of a success
  // without the logs attached.
  const std::vector<std::string> reports = ReportsOfThisCase();
  ASSERT_GE(reports.size(), 2u) << "the start and the final report did not both arrive";
  EXPECT_TRUE(HasStatus(reports.front(), "start")) << reports.front();
  EXPECT_TRUE(HasStatus(reports.back(), "success")) << reports.back();
  const std::vector<std::string> requests = StatisticsRequestLines();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(std::string::npos, requests.back().find('[')) << "a success sends no file: " << requests.back();
}

// The user's Documents folder as the shell reports it, moved for one case:
// both registry values the shell reads, restored when the case ends.
class MovedDocumentsFolder {
 public:
  explicit MovedDocumentsFolder(const std::wstring& folder) {
    for (const wchar_t* key : {kUserShellFolders, kShellFolders}) saved_.push_back(Read(key));
    fs::create_directories(FsPath(folder));
    for (const wchar_t* key : {kUserShellFolders, kShellFolders}) Write(key, folder);
  }
  ~MovedDocumentsFolder() {
    const wchar_t* keys[] = {kUserShellFolders, kShellFolders};
    for (size_t i = 0; i < saved_.size(); ++i) Write(keys[i], saved_[i]);
  }
  MovedDocumentsFolder(const MovedDocumentsFolder&) = delete;
  MovedDocumentsFolder& operator=(const MovedDocumentsFolder&) = delete;

 private:
  static constexpr wchar_t kUserShellFolders[] =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  static constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

  static std::wstring Read(const wchar_t* key) {
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, key, L"Personal", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                 value, &size);
    return value;
  }
  static void Write(const wchar_t* key, const std::wstring& value) {
    if (value.empty()) return;
    RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Personal", REG_EXPAND_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }

  std::vector<std::wstring> saved_;
};

// A user whose profile folder is named in letters the ANSI code page cannot
// hold (Cyrillic and Chinese here) downloads into it and installs.
TEST_F(SetupWindowTest, UserFolderOutsideTheCodePageDownloadsAndInstalls) {
  const std::wstring user = L"C:\\users\\\u041f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u0442\u0435\u043b\u044c \u7528\u6237";
  MovedDocumentsFolder moved(user + L"\\Documents");
  ASSERT_NE(std::wstring::npos, FsPath(DocumentsFolder()).wstring().find(L"\u7528\u6237"))
      << "the shell does not report the moved Documents folder";
  e2e::CleanMachine();
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ExpectInstallRunsToTheEnd();
  EXPECT_FALSE(SetupSession::LogHas("Download target unusable"));
  // The installer ran from the user's own Downloads folder (it writes its
  // record beside itself).
  EXPECT_NE(std::wstring::npos, InstallerRecord().wstring().find(L"\u7528\u6237")) << InstallerRecord();
  session_->End();
  session_.reset();
  e2e::CleanMachine();
  std::error_code ignored;
  fs::remove_all(FsPath(user), ignored);
}

// A download that fails and a window closed on the failed page: the final
// report says so and carries the zipped logs, which are not left behind.
TEST_F(SetupWindowTest, FailedDownloadIsReportedWithTheLogsAttached) {
  WriteFile(FarmDir() / "fail", "503\n");
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(kDownloadFailed, 180)) << "the failing download did not reach the failed page";
  Click(window, kClose);  // the failed page closes without asking
  ASSERT_TRUE(session_->WaitForExit(120)) << "the setup program did not close from the failed page";

  const std::vector<std::string> reports = ReportsOfThisCase();
  ASSERT_FALSE(reports.empty()) << "no report arrived";
  EXPECT_TRUE(HasStatus(reports.back(), "downLoad_fail")) << reports.back();
  const std::vector<std::string> requests = StatisticsRequestLines();
  ASSERT_FALSE(requests.empty());
  EXPECT_NE(std::string::npos, requests.back().find('[')) << "the logs were not attached: " << requests.back();
  // The maker's only view of the failure: this run's setup log is in it.
  const std::string received_log = ReceivedSetupLog();
  EXPECT_NE(std::string::npos, received_log.find(kDownloadFailed)) << "the archive lacks the setup log";
  EXPECT_NE(std::string::npos, received_log.find(kInstallLine)) << "the archive lacks the setup log";
  for (const auto& entry : fs::directory_iterator(e2e::ProductDocuments() / "Log")) {
    EXPECT_NE(".zip", entry.path().extension().string()) << "an archive was left behind: " << entry.path();
  }
}

// Closing on the options page, confirmed, reports a cancelled installation.
TEST_F(SetupWindowTest, CloseOnTheOptionsPageIsReportedAsCancel) {
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  HWND box = nullptr;
  for (int attempt = 0; attempt < 3 && box == nullptr; ++attempt) {
    Click(window, kClose);
    box = session_->WaitForOtherDialog(window, 3);
  }
  ASSERT_NE(nullptr, box) << "Close on the options page did not ask";
  PostMessageW(box, WM_COMMAND, kBoxButton1, 0);  // "Yes"
  ASSERT_TRUE(session_->WaitForExit(120)) << "the setup program did not close";
  const std::vector<std::string> reports = ReportsOfThisCase();
  ASSERT_FALSE(reports.empty()) << "no report arrived";
  EXPECT_TRUE(HasStatus(reports.back(), "cancel")) << reports.back();
}

TEST_F(SetupWindowTest, CountdownStartsTheInstallWithoutTheUser) {
  ASSERT_NE(nullptr, Start());
  ASSERT_TRUE(session_->WaitForLog(kInstallLine, 50)) << "the countdown did not start the install";
  const int started = SetupSession::LogSecondOf("Setup Init.");
  const int install = SetupSession::LogSecondOf(kInstallLine);
  ASSERT_GE(started, 0);
  const int seconds = (install - started + 86400) % 86400;
  EXPECT_GE(seconds, 29) << "the install began before the countdown ran out";
  EXPECT_LE(seconds, 40) << "30 one-second ticks, with room for a loaded machine";
  EXPECT_TRUE(session_->WaitForLog(kDownloadBegins, 20));
}

TEST_F(SetupWindowTest, CustomStopsTheCountdownAndAcceptGatesInstall) {
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  const ULONGLONG started = GetTickCount64();
  ASSERT_TRUE(e2e::OpenOptionsPanel(window, kCustom.x, kCustom.y, kH)) << "the options panel did not open";
  Click(window, kAccept);
  Sleep(500);  // the box's state is drawn, not reported: give the click time to land
  Click(window, kInstall);
  // Past the 30-second countdown with a margin: nothing may start.
  const double left = 36.0 - static_cast<double>(GetTickCount64() - started) / 1000.0;
  EXPECT_FALSE(session_->WaitForLog("OnBtnInstall", left > 0 ? left : 0))
      << "the install started though Custom was pressed and Accept unchecked";
  EXPECT_TRUE(session_->Running());
  // Accept checked again: Install works.
  Click(window, kAccept);
  Sleep(500);
  Click(window, kInstall);
  EXPECT_TRUE(session_->WaitForLog(kInstallLine, 10)) << "Install did nothing with Accept checked";
}

TEST_F(SetupWindowTest, EscapeDoesNotCloseTheWindow) {
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(window, WM_KEYUP, VK_ESCAPE, 0);
  PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  // A negative check: the window has two seconds to (wrongly) close.
  EXPECT_FALSE(e2e::PollUntil(2, [&] { return !IsWindow(window) || !IsWindowVisible(window); }));
  EXPECT_TRUE(session_->Running());
  EXPECT_EQ(nullptr, session_->WaitForOtherDialog(window, 0)) << "Escape opened a box";
}

// Close on the working page asks (Close is there while the download runs,
// which the slowed farm keeps going); while the box is open both windows
// stay drawn; "No" keeps the window, and the download and install go on.
TEST_F(SetupWindowTest, CloseOnTheWorkingPageAsksAndNoKeepsInstalling) {
  WriteFile(FarmDir() / "slow", "300k\n");
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(kDownloadBegins, 20));
  Click(window, kClose);
  HWND box = session_->WaitForOtherDialog(window, 10);
  ASSERT_NE(nullptr, box) << "Close on the working page did not ask";
  EXPECT_FALSE(SetupSession::LogHas(kInstallBegins)) << "the download ended before the box: the farm was not slow";

  Sleep(2000);  // the box stays open for two seconds, as a person reads it
  RECT box_frame{};
  GetWindowRect(box, &box_frame);
  const Picture screen_box = e2e::CaptureScreenArea(box_frame);
  const Picture setup = e2e::CaptureWindow(window);
  Keep(screen_box, "close-box");
  Keep(setup, "working-page-under-box");
  const RECT whole_box{0, 0, screen_box.width, screen_box.height};
  const RECT box_buttons{0, screen_box.height - 54, screen_box.width, screen_box.height};
  EXPECT_GT(screen_box.ColourCount(whole_box), 8u) << "the box is blank";
  EXPECT_GT(screen_box.ColourCount(box_buttons), 4u) << "the box's buttons are not drawn";
  EXPECT_GT(setup.ColourCount(kCloseArea), 2u) << "the setup window's close picture is missing under the box";
  EXPECT_GT(setup.ColourCount(RECT{0, 60, kW, kH}), 8u) << "the working page is blank under the box";

  PostMessageW(box, WM_COMMAND, kBoxButton2, 0);
  EXPECT_TRUE(e2e::PollUntil(5, [&] { return !IsWindow(box) || !IsWindowVisible(box); })) << "the box stayed";
  EXPECT_TRUE(session_->Running());
  EXPECT_TRUE(IsWindowVisible(window)) << "No closed the window";
  std::error_code ignored;
  fs::remove(FarmDir() / "slow", ignored);
  ExpectInstallRunsToTheEnd();
}

TEST_F(SetupWindowTest, FailingMirrorsEndOnTheFailedPageAndTryAgainSucceeds) {
  WriteFile(FarmDir() / "fail", "503\n");
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(kDownloadFailed, 180)) << "the failing download did not reach the failed page";
  EXPECT_FALSE(SetupSession::LogHas(kInstallBegins));
  // The failure text wraps to three lines in the large font; the last one,
  // the address of the offline installer, lies below the text box and must
  // be drawn all the same.
  Picture failed;
  EXPECT_TRUE(e2e::PollUntil(5, [&] {
    failed = e2e::CaptureWindow(window);
    return failed.DarkPixelCount(kFailureTextLastLine, 100) > 20;
  })) << "the failure text's last line (the offline installer's address) is not drawn";
  Keep(failed, "failed-page");

  std::error_code ignored;
  fs::remove(FarmDir() / "fail", ignored);
  Click(window, kInstall);  // "Try Again" on the failed page
  ExpectInstallRunsToTheEnd();
}

// The downloaded installer in the Downloads folder (the only program there).
fs::path DownloadedInstaller() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(e2e::DownloadFolder(), error)) {
    if (entry.path().extension() == ".exe") return entry.path();
  }
  return fs::path();
}

// What another program of the same user does to put its own program in the
// place of the verified installer: copy over it, move over it, or rename it
// away and copy into its place. True when one of them took.
bool TrySwap(const fs::path& installer, const fs::path& replacement, const fs::path& staged, const fs::path& aside) {
  if (CopyFileW(replacement.c_str(), installer.c_str(), FALSE)) return true;
  if (CopyFileW(replacement.c_str(), staged.c_str(), FALSE) &&
      MoveFileExW(staged.c_str(), installer.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  if (MoveFileExW(installer.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return CopyFileW(replacement.c_str(), installer.c_str(), FALSE) != FALSE;
  }
  return false;
}

// Between the end of the download and the installer's elevated start the
// verified installer lies in the user's Downloads folder. Another process of
// the user tries, again and again, to put a different program (the fake
// product, which leaves product-record.txt beside itself when it runs) in
// its place until the real installer has started: the elevated start must
// run the verified installer, never the replacement. The second run finds
// the installer already complete and downloads nothing: the same holds.
TEST_F(SetupWindowTest, InstallerSwappedAfterTheDownloadNeverRuns) {
  const fs::path replacement = FarmDir() / "replacement.exe";
  const fs::path kept = FarmDir() / "kept-installer.exe";
  std::error_code ignored;
  fs::copy_file(FsPath(L"Z:" + Utf8ToWide(NORVIK_FAKE_PRODUCT_EXE)), replacement, fs::copy_options::overwrite_existing,
                ignored);
  ASSERT_TRUE(fs::exists(replacement));
  fs::path installer;
  for (const bool already_complete : {false, true}) {
    SCOPED_TRACE(already_complete ? "installer already complete" : "installer downloaded");
    if (already_complete) {
      // A machine that has only the complete installer in its Downloads folder.
      session_->End();
      e2e::CleanMachine();
      fs::create_directories(installer.parent_path());
      ASSERT_TRUE(fs::copy_file(kept, installer, fs::copy_options::overwrite_existing, ignored)) << ignored.message();
    }
    HWND window = Start();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PressInstall(window));
    ASSERT_TRUE(session_->WaitForLog(kDownloadSucceeded, 180)) << "the download did not succeed";
    EXPECT_EQ(already_complete, SetupSession::LogHas("Download_LoadConfig : NoNeedDownload."));
    installer = DownloadedInstaller();
    ASSERT_FALSE(installer.empty()) << "no installer in " << e2e::DownloadFolder();
    if (!already_complete) fs::copy_file(installer, kept, fs::copy_options::overwrite_existing, ignored);
    const fs::path staged = e2e::DownloadFolder() / "replacement.tmp";
    const fs::path aside = e2e::DownloadFolder() / "aside.exe";

    // Bounded: until the real installer has written its record, the run has
    // ended (the thank-you address) or a minute has passed.
    int swaps = 0;
    int attempts = 0;
    e2e::PollUntil(60, [&] {
      for (int i = 0; i < 10; ++i, ++attempts) {
        if (fs::exists(InstallerRecord()) || SetupSession::LogHas(kThankYou)) return true;
        if (TrySwap(installer, replacement, staged, aside)) ++swaps;
        Sleep(10);
      }
      return false;
    });
    std::cout << "swap attempts " << attempts << ", taken " << swaps << "\n";
    ASSERT_TRUE(session_->WaitForLog(kThankYou, 90)) << "the installer's run did not end";
    EXPECT_FALSE(fs::exists(e2e::DownloadFolder() / "product-record.txt"))
        << "the replacement ran: " << e2e::ReadText(e2e::DownloadFolder() / "product-record.txt");
    std::string result;
    EXPECT_TRUE(e2e::PollUntil(30, [&] { return !(result = e2e::RecordValue(InstallerRecord(), "result")).empty(); }))
        << "the verified installer did not run";
    EXPECT_EQ("installed", result) << e2e::ReadText(InstallerRecord());
    EXPECT_FALSE(SetupSession::LogHas("Install File Check FAILED")) << "the hold's own check failed";
    if (HasFatalFailure()) return;
  }
}

BOOL CALLBACK FirstLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  *reinterpret_cast<WORD*>(found) = language;
  return FALSE;
}

// A copy of the setup program whose manifest needs a newer program.
fs::path OutOfDateProgram() {
  const fs::path copy = FarmDir() / "NorvikSetup-outdated.exe";
  const std::wstring original = L"Z:" + Utf8ToWide(NORVIK_DEMO_SETUP_EXE);
  std::string manifest;
  WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  {
    ScopedLibrary module(LoadLibraryExW(original.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return fs::path();
    HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(502), L"XML");
    if (found == nullptr) return fs::path();
    manifest.assign(static_cast<const char*>(LockResource(LoadResource(module.get(), found))),
                    SizeofResource(module.get(), found));
    EnumResourceLanguagesW(module.get(), L"XML", MAKEINTRESOURCEW(502), &FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
  }
  // The element's own version, not the XML declaration's.
  const size_t element = manifest.find("<download");
  const size_t element_end = manifest.find('>', element);
  if (element == std::string::npos || element_end == std::string::npos) return fs::path();
  const size_t version = manifest.find(" version=\"", element);
  if (version != std::string::npos && version < element_end) {
    const size_t value = version + 10;
    manifest.replace(value, manifest.find('"', value) - value, "2");
  } else {
    manifest.insert(element + 9, " version=\"2\"");
  }
  std::error_code ignored;
  fs::copy_file(FsPath(original), copy, fs::copy_options::overwrite_existing, ignored);
  HANDLE update = BeginUpdateResourceW(copy.wstring().c_str(), FALSE);
  if (update == nullptr) return fs::path();
  for (int id : {501, 502}) {
    // Replaced in the language the build gave it, or a second copy would
    // stand beside the original.
    UpdateResourceW(update, L"XML", MAKEINTRESOURCEW(id), language, manifest.data(),
                    static_cast<DWORD>(manifest.size()));
  }
  return EndUpdateResourceW(update, FALSE) ? copy : fs::path();
}

TEST_F(SetupWindowTest, OutOfDateManifestShowsItsBoxAndTheFailedPage) {
  const fs::path program = OutOfDateProgram();
  ASSERT_FALSE(program.empty()) << "cannot make the out-of-date copy";
  HWND window = Start(program.wstring());
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog("Download Failed. App need update.", 30));
  HWND box = session_->WaitForWindow(L"ERROR", 10);
  ASSERT_NE(nullptr, box) << "no out-of-date box";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(e2e::PollUntil(5, [&] { return !IsWindow(box) || !IsWindowVisible(box); }));
  // The failed page, with its failure text; nothing installs.
  EXPECT_TRUE(e2e::PollUntil(5, [&] {
    return e2e::CaptureWindow(window).DarkPixelCount(kFailureTextLastLine, 100) > 20;
  })) << "the failed page did not show";
  EXPECT_TRUE(session_->Running());
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(SetupSession::LogHas(kInstallBegins));
  EXPECT_FALSE(fs::exists(InstallerRecord()));
}

TEST_F(SetupWindowTest, InstallerProgressShowsItsPercent) {
  HoldInstallerAt(537, 6000);
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(kInstallBegins, 180));
  // The installer writes "pos:537" and stays; the window reads it every 500 ms.
  ASSERT_TRUE(e2e::PollUntil(20, [] { return fs::exists(InstallerRecord()); }));
  Picture held;
  Picture held_again;
  ASSERT_TRUE(e2e::PollUntil(10, [&] {
    held = e2e::CaptureWindow(window);
    Sleep(700);
    held_again = e2e::CaptureWindow(window);
    return held.width > 0 && held.DifferentShare(held_again, kInstallPercentArea) == 0.0 &&
           held.ColourCount(kInstallPercentArea) > 2;
  })) << "no steady percent text while the installer holds";
  EXPECT_EQ("", e2e::RecordValue(InstallerRecord(), "result")) << "the installer was no longer holding";
  Keep(held, "percent-537");
  // After the hold the installer goes on to 1000: the percent text changes.
  Picture later;
  EXPECT_TRUE(e2e::PollUntil(15, [&] {
    later = e2e::CaptureWindow(window);
    return later.width > 0 && held.DifferentShare(later, kInstallPercentArea) > 0.0;
  })) << "the percent text did not change after the hold";
  Keep(later, "percent-later");
  ExpectInstallRunsToTheEnd();
}

// Page 0 as a person sees it, in German and in English: the texts differ,
// the pictures are the same, and no picture is missing.
TEST_F(SetupWindowTest, OptionsPageInTwoLanguages) {
  Picture pages[2];
  const char* languages[2] = {"1031", "1033"};
  for (int i = 0; i < 2; ++i) {
    e2e::CleanMachine();
    WriteTesterFile(std::string("setup_test_language=") + languages[i] + "\r\n");
    HWND window = Start();
    ASSERT_NE(nullptr, window);
    // The paint thread's first frames: the page is taken once its Install
    // button and countdown text are drawn.
    EXPECT_TRUE(e2e::PollUntil(10, [&] {
      pages[i] = e2e::CaptureWindow(window);
      return pages[i].width == kW && pages[i].ColourCount(kInstallArea) > 4 &&
             pages[i].DarkPixelCount(kCountdownArea, 100) > 20;
    })) << "page 0 was not drawn, language " << languages[i];
    Keep(pages[i], std::string("options-") + languages[i]);
    session_->End();
    ASSERT_EQ(kW, pages[i].width);
    ASSERT_EQ(kH, pages[i].height);
    EXPECT_GT(pages[i].ColourCount(kLogoArea), 4u) << "logo missing, language " << languages[i];
    EXPECT_GT(pages[i].ColourCount(kCloseArea), 2u) << "close picture missing, language " << languages[i];
    EXPECT_GT(pages[i].ColourCount(RECT{kW / 2 - 100, 80, kW / 2 + 100, 250}), 8u)
        << "ring picture missing, language " << languages[i];
    EXPECT_GT(pages[i].ColourCount(kInstallArea), 4u) << "Install button missing, language " << languages[i];
  }
  EXPECT_GT(pages[0].DifferentShare(pages[1], kCountdownArea), 0.01) << "the countdown text is the same";
  EXPECT_GT(pages[0].DifferentShare(pages[1], kInstallArea), 0.01) << "the Install text is the same";
  EXPECT_EQ(0.0, pages[0].DifferentShare(pages[1], kLogoArea));
  EXPECT_EQ(0.0, pages[0].DifferentShare(pages[1], RECT{kW / 2 - 100, 80, kW / 2 + 100, 250}))
      << "the ring picture differs between languages";
}

TEST_F(SetupWindowTest, InfoViewListsRangesAndFollowsTheLog) {
  WriteTesterFile("show_info_view=1\r\n");
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  HWND view = session_->WaitForWindow(L"Info View", 0);
  ASSERT_NE(nullptr, view) << "the diagnostics window was not open with the setup window";
  HWND list = GetDlgItem(view, 1001);
  HWND log = GetDlgItem(view, 1005);
  ASSERT_NE(nullptr, list);
  ASSERT_NE(nullptr, log);
  const LRESULT lines_before = SendMessageW(log, LB_GETCOUNT, 0, 0);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(kDownloadBegins, 20));
  LRESULT ranges = 0;
  EXPECT_TRUE(e2e::PollUntil(60, [&] {
    ranges = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    return ranges > 0 || SetupSession::LogHas(kInstallBegins);
  }));
  EXPECT_GT(ranges, 0) << "no range listed during the download";
  EXPECT_TRUE(e2e::PollUntil(10, [&] { return SendMessageW(log, LB_GETCOUNT, 0, 0) > lines_before; }))
      << "the diagnostics window did not receive later log lines";
}

// The box that explains a refused elevation prompt, once the refusal is
// logged; null when none shows within the time.
HWND WaitForRefusalBox(const SetupSession& session, HWND window, double seconds) {
  if (!session.WaitForLog(kRefusedStart, seconds)) return nullptr;
  return session.WaitForOtherDialog(window, 10);
}

bool Gone(HWND box) {
  return e2e::PollUntil(10, [&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

// The user refuses the elevation prompt twice: each time the window explains
// and asks; "Continue" asks the system again, and once the prompt is
// accepted the installer runs.
TEST_F(SetupWindowTest, RefusedElevationContinueAsksAgainAndInstalls) {
  HWND window = Start(L"", L"elevation:1223,elevation:1223");
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  HWND first = WaitForRefusalBox(*session_, window, 180);
  ASSERT_NE(nullptr, first) << "no box after the refused prompt";
  PostMessageW(first, WM_COMMAND, kBoxButton1, 0);  // "Continue"
  ASSERT_TRUE(Gone(first)) << "the box stayed";
  HWND second = session_->WaitForOtherDialog(window, 20);
  ASSERT_NE(nullptr, second) << "Continue did not start the installer again (the second refusal never came)";
  PostMessageW(second, WM_COMMAND, kBoxButton1, 0);
  ASSERT_TRUE(Gone(second));
  ExpectInstallRunsToTheEnd();
  ASSERT_TRUE(session_->WaitForExit(60)) << "the setup program did not close after starting the product";
  const std::vector<std::string> reports = ReportsOfThisCase();
  ASSERT_FALSE(reports.empty());
  EXPECT_TRUE(HasStatus(reports.back(), "success")) << reports.back();
  EXPECT_NE(std::string::npos, reports.back().find("\"uac_dlg_contine\":\"true\"")) << reports.back();
}

// "Abort" after a refused prompt ends the run: the window closes, nothing
// is installed.
TEST_F(SetupWindowTest, RefusedElevationAbortClosesWithoutInstalling) {
  HWND window = Start(L"", L"elevation:1223");
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  HWND box = WaitForRefusalBox(*session_, window, 180);
  ASSERT_NE(nullptr, box) << "no box after the refused prompt";
  PostMessageW(box, WM_COMMAND, kBoxButton2, 0);  // "Abort"
  ASSERT_TRUE(session_->WaitForExit(120)) << "Abort did not close the setup program";
  EXPECT_FALSE(fs::exists(InstallerRecord())) << "the installer ran after Abort";
  EXPECT_FALSE(SetupSession::LogHas(kThankYou));
  const std::vector<std::string> reports = ReportsOfThisCase();
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(std::string::npos, reports.back().find("\"close_way\":\"botton\"")) << reports.back();
  EXPECT_NE(std::string::npos, reports.back().find("\"uac_dlg_contine\":\"false\"")) << reports.back();
}

// A run that cannot go on for a reason other than the user's refusal ends
// on the failed page with its text and Try Again, which then succeeds.
struct StartFailure {
  const char* name;
  const wchar_t* faults;
  const char* log_line;  // the failure's line in the setup log
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.name; }

class SetupStartFailureTest : public SetupWindowTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(SetupStartFailureTest, EndsOnTheFailedPageAndTryAgainInstalls) {
  const StartFailure& failure = GetParam();
  HWND window = Start(L"", failure.faults);
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(failure.log_line, 180)) << "the failure did not happen";
  Picture failed;
  const bool shown = e2e::PollUntil(10, [&] {
    failed = e2e::CaptureWindow(window);
    return failed.DarkPixelCount(kFailureTextLastLine, 100) > 20 && failed.ColourCount(kInstallArea) > 4;
  });
  Keep(failed, std::string("start-failure-") + failure.name);
  ASSERT_TRUE(shown) << "the failed page with its text and Try Again did not show";
  EXPECT_FALSE(SetupSession::LogHas("Run Kel!!! ")) << "the product was started after the failure";
  Click(window, kInstall);  // "Try Again"
  ExpectInstallRunsToTheEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SetupStartFailureTest,
    ::testing::Values(StartFailure{"engine", L"engine", "SetupDlg::DoInstall pDownload = NULL."},
                      // The system cannot start the installer (file not found).
                      StartFailure{"installer", L"elevation:2", "Install File FAILED error code = "}),
    [](const ::testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

// Once the download has ended its engine is deleted: nothing of it stays
// alive, and nothing waits on it, while the installer runs. The engine's
// file mutex is the trace it leaves in the session while it exists.
TEST_F(SetupWindowTest, FinishedEngineIsGoneWhileTheInstallerRuns) {
  HoldInstallerAt(500, 10000);
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  ASSERT_TRUE(session_->WaitForLog(kInstallBegins, 180));
  ASSERT_TRUE(e2e::PollUntil(20, [] { return fs::exists(InstallerRecord()); })) << "the installer did not start";
  DWORD error = 0;
  const bool gone = e2e::PollUntil(6, [&] {
    ScopedKernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, L"Download_File"));
    error = mutex.valid() ? 0 : GetLastError();
    return !mutex.valid();
  });
  EXPECT_EQ("", e2e::RecordValue(InstallerRecord(), "result")) << "the installer was no longer running";
  EXPECT_TRUE(gone) << "the engine of the finished download still exists while the installer runs";
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
  ExpectInstallRunsToTheEnd();
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The failed page comes up while the working page is still being laid out
// (an attempt that fails at once, again and again): each time it shows Try
// Again, and the last Try Again installs.
TEST_F(SetupWindowTest, FailedPageKeepsTryAgainThroughRepeatedFailures) {
  constexpr int kFailures = 12;
  std::wstring faults;
  for (int i = 0; i < kFailures; ++i) faults += i == 0 ? L"engine" : L",engine";
  HWND window = Start(L"", faults);
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(PressInstall(window));
  for (int attempt = 1; attempt <= kFailures; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    ASSERT_TRUE(e2e::PollUntil(20, [&] {
      return Occurrences(SetupSession::Log(), "SetupDlg::DoInstall pDownload = NULL.") >= static_cast<size_t>(attempt);
    })) << "the attempt did not fail";
    Picture failed;
    const bool try_again = e2e::PollUntil(5, [&] {
      failed = e2e::CaptureWindow(window);
      return failed.DarkPixelCount(kFailureTextLastLine, 100) > 20 && failed.ColourCount(kInstallArea) > 4;
    });
    if (!try_again) Keep(failed, "failed-page-without-try-again");
    ASSERT_TRUE(try_again) << "the failed page shows no Try Again";
    // Try Again, pressed until the window logs it (bounded).
    bool pressed = false;
    for (int click = 0; click < 5 && !pressed; ++click) {
      Click(window, kInstall);
      pressed = e2e::PollUntil(2, [&] {
        return Occurrences(SetupSession::Log(), "eInstall(3)") >= static_cast<size_t>(attempt);
      });
    }
    ASSERT_TRUE(pressed) << "Try Again did nothing";
  }
  ExpectInstallRunsToTheEnd();
}

// The folder picker is modal to the setup window: while it is open the
// window takes no input, so Install and Close cannot run under it.
TEST_F(SetupWindowTest, FolderPickerIsModalToTheWindow) {
  HWND window = Start();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(e2e::OpenOptionsPanel(window, kCustom.x, kCustom.y, kH)) << "the options panel did not open";
  HWND picker = nullptr;
  for (int attempt = 0; attempt < 3 && picker == nullptr; ++attempt) {
    Click(window, kBrowse);
    picker = session_->WaitForOtherDialog(window, 5);
  }
  ASSERT_NE(nullptr, picker) << "Browse opened no folder picker";
  EXPECT_EQ(window, GetWindow(picker, GW_OWNER)) << "the picker has no owner";
  EXPECT_FALSE(IsWindowEnabled(window)) << "the setup window takes input while the picker is open";
  PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(Gone(picker)) << "the picker stayed";
  EXPECT_TRUE(e2e::PollUntil(5, [&] { return IsWindowEnabled(window) != FALSE; })) << "the window stayed disabled";
  EXPECT_TRUE(session_->WaitForLog("OnBtnBrower()NULL == idl", 5)) << "the cancelled picker was not logged";
  EXPECT_TRUE(session_->Running());
}

}  // namespace
