// A small Windows program the system-helper tests start, copy and end.
//
//   system_test_child sleep <ms>                 sleeps, exits 0
//   system_test_child exit <code>                exits with <code>
//   system_test_child write-page <name> <text>   writes <text> into the parent's
//                                                progress page, exits 0 (3 when
//                                                the page cannot be opened)
//   system_test_child record <file> <code> ...   writes its whole command line
//                                                (UTF-8) to <file>, exits <code>
//   system_test_child write-bare-page <name> <text>
//                                                as write-page, opening the name
//                                                as given, the way the product's
//                                                installer does
//   system_test_child record-folder <file>       writes its current folder
//                                                (UTF-8) to <file>, exits 0
//   system_test_child hold-mutex <name> <ms> <file>
//                                                takes the named mutex, writes
//                                                <file>, keeps the mutex <ms>
//                                                and exits holding it
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/system/windows_headers.h"
#include <shellapi.h>

#include "app/system/progress_page_win.h"
#include "common/system/win_handles.h"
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
  if (mode == L"write-bare-page" && args.size() >= 4) {
    ScopedKernelHandle mapping(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, args[2].c_str()));
    if (!mapping.valid()) return 3;
    ScopedMappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!view.valid()) return 4;
    const std::string text = WideToUtf8(args[3]);
    std::memcpy(view.get(), text.c_str(), text.size() + 1);
    return 0;
  }
  if (mode == L"record-folder") {
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    std::ofstream(FsPath(args[2]), std::ios::binary) << WideToUtf8(folder);
    return 0;
  }
  if (mode == L"hold-mutex" && args.size() >= 5) {
    ScopedKernelHandle mutex(::CreateMutexW(nullptr, FALSE, args[2].c_str()));
    if (!mutex.valid() || ::WaitForSingleObject(mutex.get(), 10000) != WAIT_OBJECT_0) return 3;
    std::ofstream(FsPath(args[4]), std::ios::binary) << "held";
    ::Sleep(static_cast<DWORD>(Number(args[3])));
    return 0;
  }
  if (mode == L"record" && args.size() >= 4) {
    std::ofstream(FsPath(args[2]), std::ios::binary) << WideToUtf8(::GetCommandLineW());
    return Number(args[3]);
  }
  return 2;
}
