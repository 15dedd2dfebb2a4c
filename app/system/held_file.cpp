#include "app/system/held_file.h"

#include <vector>

#include "common/hash/md5.h"

namespace {
constexpr size_t kHashBlockSize = 1 << 20;
}  // namespace

std::optional<std::string> Md5TextOfHeldFile(HeldFile& file) {
  if (!file.IsHeld()) return std::nullopt;
  std::vector<unsigned char> block(kHashBlockSize);
  Md5 md5;
  uint64_t offset = 0;
  for (;;) {
    const std::optional<size_t> got = file.ReadAt(offset, block.data(), block.size());
    if (!got) return std::nullopt;
    if (*got == 0) break;
    md5.Update(block.data(), *got);
    offset += *got;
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
    result.check = *digest == expected_md5 ? HeldCheck::Matches : HeldCheck::Differs;
  }
  if (result.check != HeldCheck::Matches) held->Release();
  return result;
}
