// The check made through a held file: the bytes hashed are read through the
// hold itself, and only a file whose digest is the expected one stays held.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/system/held_file.h"
#include "common/hash/md5.h"
#include "scratch_folder.h"

namespace {

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(FsPath(path), std::ios::binary | std::ios::trunc) << bytes;
}

// Two blocks of the hash and a bit: the reads through the hold must go on
// past the first block.
std::string InstallerBytes() {
  std::string bytes((2u << 20) + 333, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131u) >> 3);
  return bytes;
}

struct HoldCase {
  const char* name;
  bool tamper;        // one byte of the file changed after its digest was taken
  bool lower_case;    // the expected digest given in lower-case digits
  bool missing;       // no file at the path
  HeldCheck expected;
};

class HoldMatchingFileTest : public testing::TestWithParam<HoldCase> {};

TEST_P(HoldMatchingFileTest, OnlyAMatchingFileStaysHeld) {
  const HoldCase& c = GetParam();
  ScratchFolder folder;
  const std::wstring path = PathJoin(folder.Path(), L"installer.exe");
  std::string bytes = InstallerBytes();
  std::string expected = Md5TextOfMemory(bytes.data(), bytes.size());
  if (c.lower_case) expected = Md5TextOfMemory(bytes.data(), bytes.size(), HexCase::Lower);
  if (c.tamper) bytes[bytes.size() / 2] ^= 0x20;
  if (!c.missing) WriteBytes(path, bytes);

  HeldFile held;
  const HeldCheckResult result = HoldMatchingFile(path, expected, &held);
  EXPECT_EQ(result.check, c.expected);
  EXPECT_EQ(held.IsHeld(), c.expected == HeldCheck::Matches) << "only a match is kept";
  if (c.missing) {
    EXPECT_NE(result.system_error, 0);
  } else {
    EXPECT_EQ(result.digest, Md5TextOfMemory(bytes.data(), bytes.size())) << "the digest is of the bytes on disk";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HoldMatchingFileTest,
                         testing::Values(HoldCase{"Matching", false, false, false, HeldCheck::Matches},
                                         HoldCase{"Tampered", true, false, false, HeldCheck::Differs},
                                         HoldCase{"LowerCaseDigest", false, true, false, HeldCheck::Differs},
                                         HoldCase{"Missing", false, false, true, HeldCheck::CannotHold}),
                         [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// The digest comes from the held handle, not from the path: a file put in the
// place of the held one afterwards does not change what the hold reads.
TEST(HeldFileTest, DigestIsOfTheHeldFile) {
  ScratchFolder folder;
  const std::wstring path = PathJoin(folder.Path(), L"installer.exe");
  WriteBytes(path, "the checked installer");
  HeldFile held;
  ASSERT_EQ(held.Hold(path), 0);
  const std::optional<std::string> first = Md5TextOfHeldFile(held);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, Md5TextOfMemory("the checked installer", 21));
  // Where the system allows it (POSIX), another file takes the path; on
  // Windows the hold refuses the rename. Either way the hold reads its own.
  const std::wstring other = PathJoin(folder.Path(), L"other.exe");
  WriteBytes(other, "a different program");
  std::error_code ignored;
  std::filesystem::rename(FsPath(other), FsPath(path), ignored);
  EXPECT_EQ(Md5TextOfHeldFile(held), first) << "a second pass reads the held bytes from the start";
  held.Release();
  EXPECT_FALSE(held.IsHeld());
  EXPECT_FALSE(Md5TextOfHeldFile(held).has_value());
}

}  // namespace
