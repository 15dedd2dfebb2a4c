/*
 * Decides how the product is to be started and builds the command line for it; nothing is launched
 * here.
 */
#include "app/system/desktop_launch.h"

#include <cstdint>

#include "common/system/windows_facts.h"

LaunchRoute ChooseLaunchRoute(bool vista_or_later, bool user_admin) {
  return vista_or_later && user_admin ? LaunchRoute::kDesktopUserToken : LaunchRoute::kShellOpen;
}

bool IsVistaOrLater() {
  // Starts at 0, so a version left unfilled counts as older than Vista.
  uint32_t major = 0;
  GetWindowsVersionNumbers(&major, nullptr, nullptr);
  return major >= 6;
}

std::wstring DesktopLaunchCommandLine(const std::wstring& file, const std::wstring& parameters) {
  std::wstring command_line = L"\"" + file + L"\"";
  if (parameters.empty()) return command_line;
  // Both "/s" and " /s" end up one blank behind the quoted file.
  if (parameters.front() != L' ') command_line += L' ';
  return command_line + parameters;
}
