// The generated package: deterministic, every chunk distinct, and its
// digests agree with the bytes on disk.
#include "testing/farm/package_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "testing/farm/scratch_dir.h"

namespace testfarm_test {
namespace {

using testfarm::PackageFile;
constexpr uint64_t kMiB = PackageFile::kChunkSize;

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check the size.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(PackageFileTest, FileMatchesPatternAndDigests) {
  testfarm::ScratchDir scratch("package-test");
  PackageFile package(scratch.File("p.bin"), 2 * kMiB + 5, 11);
  std::string bytes = ReadFile(package.Path());
  // Stops the test on a short file, because the byte at kMiB + 3 is indexed directly below.
  ASSERT_EQ(bytes.size(), 2 * kMiB + 5);
  EXPECT_TRUE(bytes == package.Bytes(0, bytes.size()));
  // char may be signed, so the byte is cast to match the unsigned value of ByteAt.
  EXPECT_EQ(static_cast<uint8_t>(bytes[kMiB + 3]), PackageFile::ByteAt(11, kMiB + 3));
  EXPECT_EQ(package.Md5(), testfarm::Md5Hex(bytes));
  // Two full chunks and a tail of 5 bytes make three; the digest of the last one covers just those
  // 5 bytes.
  ASSERT_EQ(package.ChunkCount(), 3u);
  EXPECT_EQ(package.ChunkMd5s()[2], testfarm::Md5Hex(bytes.substr(2 * kMiB)));
  EXPECT_EQ(package.Name(), "p.bin");
}

TEST(PackageFileTest, SameSeedSameBytesOtherSeedOtherBytes) {
  testfarm::ScratchDir scratch("package-test");
  PackageFile first(scratch.File("a.bin"), kMiB, 1);
  PackageFile again(scratch.File("b.bin"), kMiB, 1);
  PackageFile other(scratch.File("c.bin"), kMiB, 2);
  EXPECT_EQ(first.Md5(), again.Md5());
  EXPECT_NE(first.Md5(), other.Md5());
}

TEST(PackageFileTest, EveryChunkIsDistinctAndEmptyPackageHasNoChunks) {
  testfarm::ScratchDir scratch("package-test");
  PackageFile package(scratch.File("p.bin"), 8 * kMiB, 1);
  // A set keeps equal digests once, so two identical chunks would bring the count below 8.
  std::set<std::string> distinct(package.ChunkMd5s().begin(), package.ChunkMd5s().end());
  EXPECT_EQ(distinct.size(), 8u);
  PackageFile empty(scratch.File("e.bin"), 0, 1);
  EXPECT_EQ(empty.ChunkCount(), 0u);
  // The MD5 of no bytes at all; the comparison also fixes upper-case hex digits.
  EXPECT_EQ(empty.Md5(), "D41D8CD98F00B204E9800998ECF8427E");
}

}  // namespace
}  // namespace testfarm_test
