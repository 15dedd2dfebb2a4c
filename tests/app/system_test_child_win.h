#pragma once
// Where the tests find system_test_child_win.cpp's program, and how they
// start it and make copies of it under other names and folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/system/win_handles.h"
#include "common/text/text_convert.h"

// The build hands us a Unix path; wine maps the Unix root to drive Z:.
inline std::wstring TestChildPath() {
  std::wstring path = L"Z:" + Utf8ToWide(NORVIK_SYSTEM_TEST_CHILD);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// Copies the child program to `folder` + "\" + `name`; answers the copy's path.
inline std::wstring CopyTestChild(const std::wstring& folder, const std::wstring& name) {
  std::wstring copy = folder + L"\\" + name;
  std::filesystem::copy_file(FsPath(TestChildPath()), FsPath(copy));
  return copy;
}

// Starts `program` with `arguments` (the program's quoted path goes first);
// an empty handle when it cannot be started.
inline ScopedKernelHandle StartTestChild(const std::wstring& program, const std::wstring& arguments) {
  std::wstring command = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    ADD_FAILURE() << "cannot start " << WideToUtf8(command) << ": error " << GetLastError();
    return ScopedKernelHandle();
  }
  ScopedKernelHandle thread(info.hThread);
  return ScopedKernelHandle(info.hProcess);
}

// The exit code of a process that ends within `timeout_ms`; -1 otherwise.
inline long ExitCodeWithin(HANDLE process, DWORD timeout_ms) {
  if (WaitForSingleObject(process, timeout_ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return -1;
  return static_cast<long>(code);
}
