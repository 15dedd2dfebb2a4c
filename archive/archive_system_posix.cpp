/*
 * Takes the program's path from the /proc/self/exe link; if that cannot be read, the path is
 * empty.
 */
#include "archive/archive_system.h"

#include <filesystem>
#include <system_error>

#include "common/text/text_convert.h"

std::wstring OwnProgramPath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::wstring() : Utf8ToWide(self.string());
}

void WriteDebuggerText(const char* /*text*/) {}
