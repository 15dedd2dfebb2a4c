/*
 * Turns a run of generator values into an MD5 text; since the value source is passed in, the same
 * sequence gives the same identifier.
 */
#include "app/register/install_identifier.h"

#include <cstdint>
#include <cstdlib>

#include "common/hash/md5.h"

std::string InstallIdentifierFrom(const std::function<int()>& next_value) {
  uint8_t bytes[kInstallIdentifierValues * 4];
  for (int i = 0; i < kInstallIdentifierValues; ++i) {
    // Little-endian whatever the host, so the digest is the same everywhere.
    const uint32_t value = static_cast<uint32_t>(next_value());
    // The value 0x01020304 is stored as the bytes 04 03 02 01.
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(value >> (8 * b));
  }
  return Md5TextOfMemory(bytes, sizeof bytes, HexCase::Lower);
}

std::string NewInstallIdentifier(unsigned seed) {
  std::srand(seed);
  return InstallIdentifierFrom([] { return std::rand(); });
}
