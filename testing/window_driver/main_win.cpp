// norvik-window-driver: finds a top-level window by its exact title and
// clicks into it the way the end-to-end runs do, with posted mouse messages
// at client coordinates (the setup window's controls are drawn by the window
// itself, so the window receives the clicks). A console program for scripts
// running under wine64:
//
//   norvik-window-driver find TITLE [SECONDS]   prints "x y width height" of
//                                               the window (screen pixels),
//                                               waiting up to SECONDS for it
//   norvik-window-driver click TITLE X Y        moves, presses and releases
//                                               the left button at (X, Y)
//
// Exit codes: 0 done, 1 no such visible window, 2 bad arguments.
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>

#include "common/system/windows_headers.h"

namespace {

struct WindowSearch {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (IsWindowVisible(window) && std::wcscmp(title, search->title) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindVisibleWindow(const wchar_t* title, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    WindowSearch search{title, nullptr};
    EnumWindows(&MatchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr || std::chrono::steady_clock::now() >= deadline) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool ReadInt(const wchar_t* text, int* value) {
  wchar_t* end = nullptr;
  const long number = std::wcstol(text, &end, 10);
  if (end == text || *end != L'\0') return false;
  *value = static_cast<int>(number);
  return true;
}

int Find(const wchar_t* title, int seconds) {
  HWND window = FindVisibleWindow(title, seconds);
  if (window == nullptr) return 1;
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return 0;
}

// Hover first: owner-drawn buttons act on a release over the control they
// were pressed on, and some only track the press after a hover.
int Click(const wchar_t* title, int x, int y) {
  HWND window = FindVisibleWindow(title, 0);
  if (window == nullptr) return 1;
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PostMessageW(window, WM_LBUTTONUP, 0, at);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: norvik-window-driver find TITLE [SECONDS]\n"
               "       norvik-window-driver click TITLE X Y\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wcscmp(argv[1], L"find") == 0) {
    int seconds = 0;
    if (argc > 4 || (argc == 4 && !ReadInt(argv[3], &seconds))) return Usage();
    return Find(argv[2], seconds);
  }
  int x = 0;
  int y = 0;
  if (argc == 5 && std::wcscmp(argv[1], L"click") == 0 && ReadInt(argv[3], &x) && ReadInt(argv[4], &y)) {
    return Click(argv[2], x, y);
  }
  return Usage();
}
