/*
 * Checks Windows 7 first, then the product's version mask. The pure overload takes every fact as
 * an argument; the other one gathers them.
 */
#include "app/install/windows_support.h"

#include "app/config/product_config_access.h"

bool IsWindowsSupportedFor(bool windows7_or_later, uint32_t major, uint32_t minor, uint32_t build,
                           int supported_windows) {
  if (!windows7_or_later) return false;
  return IsWindowsVersionSupported(supported_windows, WindowsVersionBit(major, minor, build));
}

bool IsWindowsSupported() {
  if (!IsWindows7OrLater()) return false;
  uint32_t major = 0, minor = 0, build = 0;
  GetWindowsVersionNumbers(&major, &minor, &build);
  // The early return above has already settled the first argument.
  return IsWindowsSupportedFor(true, major, minor, build, GetSupportedWindows());
}
