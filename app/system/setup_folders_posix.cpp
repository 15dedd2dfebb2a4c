// The host stand-in for the Program Files folders: $HOME/"Program Files" is
// the native one, $HOME/"Program Files (x86)" the one a 32-bit process sees
// on 64-bit Windows (the host stand-in for Windows is 64-bit unless a test
// says otherwise). "ProgramW6432" is honoured as on Windows.
#include "app/system/setup_folders.h"

#include <cstdlib>

#include "common/system/windows_facts.h"
#include "common/text/text_convert.h"

namespace {

std::wstring UnderHome(const char* relative) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return Utf8ToWide(std::string(home) + "/" + relative);
}

}  // namespace

std::wstring ProcessProgramFilesFolder() {
  return UnderHome(Is64BitWindows() ? "Program Files (x86)" : "Program Files");
}

std::wstring NativeProgramFilesFolder() {
  const char* native = std::getenv("ProgramW6432");
  if (native != nullptr && *native != '\0') return Utf8ToWide(native);
  return UnderHome("Program Files");
}
