#include "app/system/setup_folders.h"

#include <cstdlib>

#include "common/system/windows_headers.h"
#include <shlobj.h>

#include "common/text/text_convert.h"

std::wstring ProcessProgramFilesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE)) return {};
  return path;
}

std::wstring NativeProgramFilesFolder() {
  // A 32-bit process sees "Program Files (x86)" through the shell; only this
  // variable names the 64-bit folder to it.
  const char* native = std::getenv("ProgramW6432");
  if (native != nullptr && *native != '\0') return AnsiToWide(native);
  return ProcessProgramFilesFolder();
}
