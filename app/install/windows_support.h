#pragma once
// Whether this product may be installed on the running Windows: never before
// Windows 7, otherwise when the version's bit (WindowsVersionBit of
// common/system/windows_facts.h: build 22000 or above 64, major 10 or above
// 32, 6.3 16, 6.2 8, 6.1 4, 6.0 2, older 1) is in the product's mask of
// supported versions (GetSupportedWindows; 255 accepts every version).
//
// Threads: any thread.
#include <cstdint>

#include "common/system/windows_facts.h"

bool IsWindowsSupportedFor(bool windows7_or_later, uint32_t major, uint32_t minor, uint32_t build,
                           int supported_windows);

// The same for the running Windows and this product (IsWindows7OrLater logs
// the version it went by).
bool IsWindowsSupported();
