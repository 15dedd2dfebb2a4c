/*
 * Finds the running program through the /proc/self/exe link, returning an empty path when it
 * cannot be read.
 */
#include "app/options/running_executable.h"

#include <filesystem>
#include <system_error>

#include "common/text/text_convert.h"

std::wstring RunningExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return Utf8ToWide(path.string());
}
