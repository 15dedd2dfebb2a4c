#pragma once
// The installation identifier the product's install step receives ("/ID:"):
// the MD5 digest, as 32 lower-case hexadecimal digits, of 256 successive
// values of the C runtime's rand() stored as 32-bit little-endian integers
// (1024 bytes), the generator seeded with the calendar time of the
// installation so that each one gets its own identifier.
//
// The seed is set on the thread that draws the values: the Windows C
// runtime keeps rand()'s state per thread, so a seed set on the window
// thread would leave the install thread's generator at its default state and
// every installation with the same identifier.
//
// Threads: NewInstallIdentifier seeds and draws on the calling thread's
// generator (any thread; not beside other rand() users of the same thread).
// InstallIdentifierFrom is pure.
#include <functional>
#include <string>

constexpr int kInstallIdentifierValues = 256;

// The identifier from any source of rand()-like values.
std::string InstallIdentifierFrom(const std::function<int()>& next_value);

// srand(seed), then the identifier from the C runtime's rand().
std::string NewInstallIdentifier(unsigned seed);
