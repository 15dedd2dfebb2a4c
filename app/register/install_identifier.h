#pragma once
// The installation identifier the product's install step receives ("/ID:"):
// the MD5 digest, as 32 lower-case hexadecimal digits, of 256 successive
// values of the C runtime's rand() stored as 32-bit little-endian integers
// (1024 bytes). The window seeds rand() with the calendar time when the
// installation starts, so each installation gets its own identifier.
//
// Threads: NewInstallIdentifier uses the C runtime's generator, whose state
// is per process (per thread in some runtimes); call it on one thread only.
// InstallIdentifierFrom is pure.
#include <functional>
#include <string>

constexpr int kInstallIdentifierValues = 256;

// The identifier from any source of rand()-like values.
std::string InstallIdentifierFrom(const std::function<int()>& next_value);

// The identifier from the C runtime's rand().
std::string NewInstallIdentifier();
