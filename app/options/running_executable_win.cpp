#include "app/options/running_executable.h"

#include "common/system/windows_headers.h"

std::wstring RunningExecutablePath() {
  // The buffer grows until the path fits: GetModuleFileNameW cuts long paths
  // silently, returning the full buffer size.
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 6; ++attempt) {
    DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
  return {};
}
