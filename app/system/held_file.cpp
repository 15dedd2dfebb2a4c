/*
 * Hashes a file through the very hold that keeps it for later use. HoldMatchingFile takes the
 * hold, lets Md5TextOfHeldFile read the bytes block by block through it, and compares the two
 * digests as text.
 */
#include "app/system/held_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/hash/md5.h"

namespace {
constexpr size_t kHashBlockSize = 1 << 20;
}  // namespace

std::optional<std::string> Md5TextOfHeldFile(HeldFile& held) {
  if (!held.IsHeld()) return std::nullopt;
  // Nobody can change the held file, so its length as opened is its length.
  PackageFile& file = held.file_;
  std::vector<unsigned char> block(kHashBlockSize);
  Md5 md5;
  // A file of 2.5 MiB is read as 1, 1 and 0.5 MiB. An empty file skips the loop and gets the
  // digest of no bytes.
  for (uint64_t offset = 0; offset < file.Length();) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(block.size(), file.Length() - offset));
    if (!file.ReadAt(offset, block.data(), count)) return std::nullopt;
    md5.Update(block.data(), count);
    offset += count;
  }
  return Md5Text(md5.Final(), HexCase::Upper);
}

HeldCheckResult HoldMatchingFile(const std::wstring& path, const std::string& expected_md5, HeldFile* held) {
  HeldCheckResult result;
  result.system_error = held->Hold(path);
  if (result.system_error != 0) {
    result.check = HeldCheck::CannotHold;
    return result;
  }
  const std::optional<std::string> digest = Md5TextOfHeldFile(*held);
  if (!digest) {
    result.check = HeldCheck::Unreadable;
  } else {
    result.digest = *digest;
    // The comparison is case-sensitive and the digest is upper-case, so an expected text in lower
    // case gives Differs.
    result.check = *digest == expected_md5 ? HeldCheck::Matches : HeldCheck::Differs;
  }
  if (result.check != HeldCheck::Matches) held->Release();
  return result;
}
