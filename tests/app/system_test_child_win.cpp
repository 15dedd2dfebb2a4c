// A small Windows program the system-helper tests start, copy and end.
//
//   system_test_child sleep <ms>                 sleeps, exits 0
//   system_test_child exit <code>                exits with <code>
//   system_test_child write-page <name> <text>   writes <text> into the parent's
//                                                progress page, exits 0 (3 when
//                                                the page cannot be opened)
//   system_test_child record <file> <code> ...   writes its whole command line
//                                                (UTF-8) to <file>, exits <code>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/system/windows_headers.h"
#include <shellapi.h>

#include "app/system/progress_page_win.h"
#include "common/text/text_convert.h"

namespace {

std::vector<std::wstring> Arguments() {
  int count = 0;
  wchar_t** raw = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 0; raw != nullptr && i < count; ++i) arguments.push_back(raw[i]);
  ::LocalFree(raw);
  return arguments;
}

int Number(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

}  // namespace

int main() {
  std::vector<std::wstring> args = Arguments();
  if (args.size() < 3) return 2;
  const std::wstring& mode = args[1];
  if (mode == L"sleep") {
    ::Sleep(static_cast<DWORD>(Number(args[2])));
    return 0;
  }
  if (mode == L"exit") return Number(args[2]);
  if (mode == L"write-page" && args.size() >= 4) {
    ProgressPage page;
    if (!page.OpenParent(args[2])) return 3;
    return page.WriteText(WideToUtf8(args[3])) ? 0 : 4;
  }
  if (mode == L"record" && args.size() >= 4) {
    std::ofstream(FsPath(args[2]), std::ios::binary) << WideToUtf8(::GetCommandLineW());
    return Number(args[3]);
  }
  return 2;
}
