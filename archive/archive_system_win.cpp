#include "archive/archive_system.h"

#include <vector>

#include "common/system/windows_headers.h"

std::wstring OwnProgramPath() {
  // GetModuleFileNameW cuts a longer path silently: grow until it fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

void WriteDebuggerText(const char* text) { OutputDebugStringA(text); }
