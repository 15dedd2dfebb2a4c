/*
 * Starts the setup program as a child process, drives it with posted clicks, and judges it from
 * outside by its windows, its log file and pixels copied from the screen. A session keeps the
 * process handle and id: the handle answers whether the process still runs, and the id picks its
 * windows out of all top-level ones. The waits share one polling pattern that gives up early once
 * the process has ended. The cleaning step belongs before a session starts, because log searches
 * read the whole file and would also match lines left by an earlier run.
 */
#include "tests/app/e2e/setup_session_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "common/system/known_folders.h"
#include "common/text/text_convert.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

// Must stay relative: it is appended to several roots, and joining an absolute path would discard
// the root.
const fs::path kProductPart = fs::path("NorvikAI") / "Norvik Screen Recorder";

// Wine shows the host's root as drive Z:, so /a/b.exe becomes Z:\a\b.exe.
std::wstring DemoSetupExe() {
  std::wstring path = L"Z:" + Utf8ToWide(NORVIK_DEMO_SETUP_EXE);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

fs::path EnvironmentFolder(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  // The call returns 0 for an unset variable and the needed size when the buffer is too small, so
  // both cases yield an empty path instead of a cut one.
  return length > 0 && length < MAX_PATH ? FsPath(value) : fs::path();
}

// Every key below the Uninstall list of one registry view whose name begins
// with the product name.
void RemoveUninstallKeys(REGSAM view) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                    KEY_READ | KEY_WRITE | view, &raw) != ERROR_SUCCESS) {
    return;
  }
  ScopedRegKey list(raw);
  // Names are gathered first and deleted after the loop, since deleting a key during enumeration
  // shifts the indexes and would skip its neighbour.
  std::vector<std::wstring> names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(list.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (std::wstring(name).rfind(L"Norvik Screen Recorder", 0) == 0) names.push_back(name);
  }
  for (const std::wstring& key : names) RegDeleteTreeW(list.get(), key.c_str());
}

void RemoveFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code error;
  // The error_code form does not throw; the check below decides, so a folder that never existed
  // passes.
  fs::remove_all(folder, error);
  EXPECT_FALSE(fs::exists(folder)) << "cannot remove " << folder << ": " << error.message();
}

// Travels through EnumWindows as its LPARAM; `found` stays null until a window matches.
struct WindowSearch {
  DWORD process_id;
  const wchar_t* title;   // null: any dialog other than `skip`
  HWND skip;
  HWND found;
};

// Returning TRUE goes on to the next window and FALSE stops the enumeration, so the first match
// wins.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process_id || !IsWindowVisible(window) || window == search->skip) return TRUE;
  wchar_t text[128] = {};
  if (search->title != nullptr) {
    GetWindowTextW(window, text, 128);
    if (std::wstring(text) != search->title) return TRUE;
  } else {
    GetClassNameW(window, text, 128);
    if (std::wstring(text) != L"#32770") return TRUE;
    GetWindowTextW(window, text, 128);
    if (std::wstring(text) == L"Info View") return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

fs::path ProductDocuments() { return FsPath(DocumentsFolder()) / kProductPart; }
fs::path SetupLogFile() { return ProductDocuments() / "Log" / "install.log"; }
fs::path TesterFile() { return FsPath(DocumentsFolder()) / "KelDebugConfig.ini"; }
fs::path DownloadFolder() { return FsPath(DocumentsFolder()).parent_path() / "Downloads" / kProductPart; }

void CleanMachine() {
  RemoveFolder(ProductDocuments());
  RemoveFolder(FsPath(RoamingAppDataFolder()) / kProductPart);
  RemoveFolder(DownloadFolder());
  for (const wchar_t* variable : {L"ProgramW6432", L"ProgramFiles", L"ProgramFiles(x86)"}) {
    const fs::path root = EnvironmentFolder(variable);
    // An unset variable must be skipped: an empty root would leave a relative path and delete
    // below the current directory.
    if (!root.empty()) RemoveFolder(root / kProductPart);
  }
  // 32-bit and 64-bit programs see separate Uninstall lists, so both are cleared.
  RemoveUninstallKeys(KEY_WOW64_32KEY);
  RemoveUninstallKeys(KEY_WOW64_64KEY);
  std::error_code ignored;
  fs::remove(TesterFile(), ignored);
}

// The area is cut to what both pictures cover, and only compared pixels count: 25 differing out of
// 100 gives 0.25. No overlap gives 0.0, the same as identical pictures. Only right and bottom are
// cut, so left and top must not be negative.
double Picture::DifferentShare(const Picture& other, const RECT& area) const {
  size_t differing = 0;
  size_t total = 0;
  for (int y = area.top; y < area.bottom && y < height && y < other.height; ++y) {
    for (int x = area.left; x < area.right && x < width && x < other.width; ++x) {
      ++total;
      if (At(x, y) != other.At(x, y)) ++differing;
    }
  }
  return total == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(total);
}

size_t Picture::DarkPixelCount(const RECT& area, int level) const {
  // Looks at the lowest byte only; the shifts by 8 and 16 below bring green and red into it.
  const auto below = [level](uint32_t channel) { return static_cast<int>(channel & 0xFF) < level; };
  size_t count = 0;
  for (int y = area.top; y < area.bottom && y < height; ++y) {
    for (int x = area.left; x < area.right && x < width; ++x) {
      const uint32_t p = At(x, y);
      if (below(p) && below(p >> 8) && below(p >> 16)) ++count;
    }
  }
  return count;
}

size_t Picture::ColourCount(const RECT& area) const {
  std::set<uint32_t> colours;
  for (int y = area.top; y < area.bottom && y < height; ++y) {
    for (int x = area.left; x < area.right && x < width; ++x) colours.insert(At(x, y));
  }
  return colours.size();
}

void Picture::SaveBmp(const fs::path& file) const {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const int row = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER head{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  // A negative height marks the rows as top first, matching the order in which they are written.
  info.biHeight = -height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  head.bfType = 0x4D42;
  head.bfOffBits = sizeof head + sizeof info;
  head.bfSize = head.bfOffBits + static_cast<DWORD>(row * height);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&head), sizeof head);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  std::vector<char> line(static_cast<size_t>(row), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = At(x, y);
      line[x * 3] = static_cast<char>(p & 0xFF);
      line[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      line[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
    out.write(line.data(), row);
  }
}

Picture CaptureScreenArea(const RECT& area) {
  Picture picture;
  picture.width = area.right - area.left;
  picture.height = area.bottom - area.top;
  if (picture.width <= 0 || picture.height <= 0) return Picture();
  ScopedWindowDc screen(GetDC(nullptr), WindowDcTraits{nullptr});
  ScopedMemoryDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  ScopedBitmap bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return Picture();
  HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
  BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), area.left, area.top, SRCCOPY);
  // GDI may batch drawing calls, so the copy must be finished before the bitmap's memory is read
  // directly.
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  picture.pixels.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height);
  // The top byte carries no colour; clearing it keeps it from making equal colours compare as
  // different.
  for (uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back before the
  // scoped handles are released.
  SelectObject(memory.get(), previous);
  return picture;
}

Picture CaptureWindow(HWND window) {
  RECT area{};
  if (window == nullptr || !GetWindowRect(window, &area)) return Picture();
  return CaptureScreenArea(area);
}

SetupSession::SetupSession(const std::wstring& exe, const std::wstring& arguments) {
  std::wstring command = L"\"" + (exe.empty() ? DemoSetupExe() : exe) + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, hence the mutable buffer. On failure the test
  // is marked failed and the session stays without a process, so later waits return after one
  // look.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    ADD_FAILURE() << "cannot start " << WideToUtf8(command) << ": error " << GetLastError();
    return;
  }
  CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  process_id_ = info.dwProcessId;
}

SetupSession::~SetupSession() { End(); }

bool SetupSession::Running() const {
  return Started() && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

// The condition is tested before the time limit, so 0 seconds means a single look.
HWND SetupSession::WaitForWindow(const wchar_t* title, double seconds) const {
  WindowSearch search{process_id_, title, nullptr, nullptr};
  PollUntil(seconds, [&] {
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr || !Running();
  });
  return search.found;
}

HWND SetupSession::WaitForOtherDialog(HWND setup_window, double seconds) const {
  WindowSearch search{process_id_, nullptr, setup_window, nullptr};
  PollUntil(seconds, [&] {
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr || !Running();
  });
  return search.found;
}

// The messages are posted, so this returns before the window has necessarily handled them; callers
// must wait for the visible or logged effect.
void SetupSession::Click(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  Sleep(50);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Sleep(50);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

std::string SetupSession::Log() { return ReadText(SetupLogFile()); }

bool SetupSession::LogHas(const std::string& text) { return Log().find(text) != std::string::npos; }

bool SetupSession::WaitForLog(const std::string& text, double seconds) const {
  bool ended = false;
  PollUntil(seconds, [&] {
    if (LogHas(text)) return true;
    ended = !Running();
    return ended;
  });
  // Reads the log once more, because the process may write the text and exit between the search
  // and the check that it runs.
  return LogHas(text);
}

// Only the first matching line counts: 10:02:05 gives 36000 + 120 + 5 = 36125. If its time cannot
// be read, the result is -1 without trying later lines.
int SetupSession::LogSecondOf(const std::string& text) {
  std::istringstream lines(Log());
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(text) == std::string::npos) continue;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // "YYYY-MM-DD HH:MM:SS..."
    if (line.size() < 19 || std::sscanf(line.c_str() + 11, "%d:%d:%d", &hours, &minutes, &seconds) != 3) return -1;
    return hours * 3600 + minutes * 60 + seconds;
  }
  return -1;
}

// A session that never started counts as exited.
bool SetupSession::WaitForExit(double seconds) const {
  return !Started() || WaitForSingleObject(process_.get(), static_cast<DWORD>(seconds * 1000)) == WAIT_OBJECT_0;
}

void SetupSession::End() {
  if (!Running()) return;
  TerminateProcess(process_.get(), 1);
  // Termination completes asynchronously; waiting lets the process release its files before a test
  // removes folders.
  WaitForSingleObject(process_.get(), 10000);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The key must begin the line: "switches=/install" gives "/install" for "switches". Files are read
// in binary mode, so a trailing carriage return is stripped here.
std::string RecordValue(const fs::path& file, const std::string& key) {
  std::istringstream lines(ReadText(file));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

bool OpenOptionsPanel(HWND window, int x, int y, int closed_height) {
  RECT frame{};
  // With a closed height of 405, a window 405 high is closed and one 406 high is open. Testing
  // this before each click keeps an already open panel from being clicked again.
  const auto panel_open = [&] { return GetWindowRect(window, &frame) && frame.bottom - frame.top > closed_height; };
  for (int attempt = 0; attempt < 3 && !panel_open(); ++attempt) {
    SetupSession::Click(window, x, y);
    PollUntil(3, panel_open);
  }
  return panel_open();
}

}  // namespace e2e
