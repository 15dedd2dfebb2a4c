/*
 * Checks MD5 digests of memory, streams, files by path and fixed-size chunks of a file. Published
 * vectors and fixed digests anchor the in-memory function first; the file and chunk tests then use
 * that function as their reference, so a fault there would also show up in them. The open-file
 * functions must hash from the start of the file wherever the stream stands and put its position
 * back afterwards. Failure tests check that bad arguments and unreadable input are refused, in
 * several cases also that the output keeps its old content.
 */
#include "common/hash/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/system/known_folders.h"
#include "common/system/scoped_handle.h"
#include "common/text/text_convert.h"
#include "scratch_folder.h"

namespace {

// Holds the digest in lower case only; the upper-case form is derived from it by Upper.
struct DigestCase {
  std::string input;
  const char* lower;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

std::string Upper(std::string text) {
  // Only 'a' to 'f' are shifted by 32 to upper case; digits pass through unchanged.
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
  return text;
}

TEST(Md5Test, Rfc1321SuiteInBothCases) {
  for (const DigestCase& c : kRfc1321Suite) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Md5TextOfMemory(c.input.data(), c.input.size(), HexCase::Lower), c.lower);
    // Without a HexCase argument the text is in upper case.
    EXPECT_EQ(Md5TextOfMemory(c.input.data(), c.input.size()), Upper(c.lower));
  }
}

TEST(Md5Test, DigestBytesMatchText) {
  Md5Digest digest = Md5OfMemory("abc", 3);
  const uint8_t expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(0, std::memcmp(digest.bytes, expected, sizeof expected));
  EXPECT_EQ(Md5Text(digest), "900150983CD24FB0D6963F7D28E17F72");
}

// Lengths around the padding boundaries (55/56 bytes of the last block
// decide whether the length fits in it) and around whole blocks.
TEST(Md5Test, PaddingBoundaries) {
  // Padding adds one marker byte and an 8-byte length. 55 + 9 = 64 just fills one block, while 56
  // + 9 = 65 needs a second; 119 and 120 repeat this one block later.
  const struct {
    size_t length;
    const char* upper;
  } cases[] = {
      {55, "EF1772B6DFF9A122358552954AD0DF65"},  {56, "3B0C8AC703F828B04C6C197006D17218"},
      {57, "652B906D60AF96844EBD21B674F35E93"},  {63, "B06521F39153D618550606BE297466D5"},
      {64, "014842D480B571495A4A0363793F7367"},  {65, "C743A45E0D2E6A95CB859ADAE0248435"},
      {119, "8A7BD0732ED6A28CE75F6DABC90E1613"}, {120, "5F61C0CCAD4CAC44C75FF505E1F1E537"},
      {128, "E510683B3F5FFE4093D021808BC6FF70"}, {1000000, "7707D6AE4E027C70EEA2A935C2296F21"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string input(c.length, 'a');
    EXPECT_EQ(Md5TextOfMemory(input.data(), input.size()), c.upper);
  }
}

TEST(Md5Test, StreamingInOddPiecesEqualsOneShot) {
  const std::vector<uint8_t> data = PatternBytes(10000);
  const std::string one_shot = Md5TextOfMemory(data.data(), data.size());
  // The plans leave the internal 64-byte block in different states. 63 and 65 drift across its
  // boundary, 7 + 57 fills it exactly in two steps, and 1 + 127 first tops up a partial block and
  // then takes a whole one from the same piece.
  const std::vector<size_t> piece_plans[] = {{1}, {3}, {63}, {64}, {65}, {1, 127, 5, 64, 200}, {4096}, {7, 57}};
  for (const std::vector<size_t>& plan : piece_plans) {
    Md5 md5;
    size_t offset = 0;
    for (size_t step = 0; offset < data.size(); ++step) {
      // The plan repeats until the data ends, and the last piece is cut to what is left. With
      // pieces of 4096, the third one is 10000 - 8192 = 1808 bytes.
      size_t piece = std::min(plan[step % plan.size()], data.size() - offset);
      md5.Update(data.data() + offset, piece);
      offset += piece;
    }
    md5.Update(data.data(), 0);  // empty updates change nothing
    EXPECT_EQ(Md5Text(md5.Final()), one_shot) << "first piece " << plan[0];
  }
}

// Unaligned input must hash the same as aligned input.
TEST(Md5Test, UnalignedInput) {
  std::vector<uint8_t> storage = PatternBytes(4097);
  const std::string aligned = Md5TextOfMemory(storage.data(), 4096);
  // One byte larger than the hashed range, so 4096 bytes still fit when they start at offset 1.
  std::vector<uint8_t> shifted(4097);
  std::memcpy(shifted.data() + 1, storage.data(), 4096);
  EXPECT_EQ(Md5TextOfMemory(shifted.data() + 1, 4096), aligned);
}

class Md5FileTest : public ScratchFolderTest {
 protected:
  // The returned object owns the stream. A failed open yields an empty one, so callers assert on
  // it before use.
  ScopedStdioFile OpenForReading(const std::filesystem::path& path) {
    return ScopedStdioFile(std::fopen(path.string().c_str(), "rb"));
  }
};

TEST_F(Md5FileTest, OpenFileDigestRestoresPosition) {
  const std::vector<uint8_t> bytes = PatternBytes(5000);  // not a multiple of 1,024
  ScopedStdioFile file = OpenForReading(WriteFile("open.bin", bytes));
  ASSERT_TRUE(file);
  // Standing in the middle of the file shows two things: the digest still covers all 5000 bytes,
  // and the position returns to 1234.
  ASSERT_EQ(0, std::fseek(file.get(), 1234, SEEK_SET));

  // 32 hexadecimal digits and the terminator.
  char out[33];
  ASSERT_TRUE(Md5TextOfOpenFile(file.get(), out, sizeof out));
  EXPECT_EQ(std::string(out), Md5TextOfMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(1234, std::ftell(file.get()));

  // A second digest from the same stream shows that the first call left it usable.
  ASSERT_TRUE(Md5TextOfOpenFile(file.get(), out, sizeof out, HexCase::Lower));
  EXPECT_EQ(std::string(out), Md5TextOfMemory(bytes.data(), bytes.size(), HexCase::Lower));
}

TEST_F(Md5FileTest, OpenFileDigestFromEndOfFile) {
  const std::vector<uint8_t> bytes = PatternBytes(2048);
  ScopedStdioFile file = OpenForReading(WriteFile("end.bin", bytes));
  ASSERT_TRUE(file);
  std::vector<uint8_t> sink(4096);
  // Asking for 4096 bytes of a 2048-byte file makes a short read. The digest has to work even
  // though the stream is already at its end.
  EXPECT_EQ(2048u, std::fread(sink.data(), 1, sink.size(), file.get()));  // sets the end-of-file flag
  char out[64];
  ASSERT_TRUE(Md5TextOfOpenFile(file.get(), out, sizeof out));
  EXPECT_EQ(std::string(out), Md5TextOfMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(2048, std::ftell(file.get()));
}

TEST_F(Md5FileTest, OpenFileDigestNeedsRoomForTerminator) {
  ScopedStdioFile file = OpenForReading(WriteFile("small.bin", PatternBytes(10)));
  ASSERT_TRUE(file);
  char out[33];
  std::memset(out, 'x', sizeof out);
  // The buffer really has 33 bytes, but a stated size of 32 leaves no room for the terminator, so
  // the call must refuse rather than cut the text.
  EXPECT_FALSE(Md5TextOfOpenFile(file.get(), out, 32));
  EXPECT_EQ('x', out[0]);  // nothing written on failure
  EXPECT_FALSE(Md5TextOfOpenFile(file.get(), nullptr, 33));
  EXPECT_FALSE(Md5TextOfOpenFile(nullptr, out, 33));
  EXPECT_TRUE(Md5TextOfOpenFile(file.get(), out, 33));
  EXPECT_EQ('\0', out[32]);
}

TEST_F(Md5FileTest, OpenFileDigestOfEmptyFile) {
  ScopedStdioFile file = OpenForReading(WriteFile("empty.bin", {}));
  ASSERT_TRUE(file);
  char out[33];
  ASSERT_TRUE(Md5TextOfOpenFile(file.get(), out, sizeof out, HexCase::Lower));
  // The digest of zero bytes, as in the first entry of the RFC suite: an empty file is a success,
  // not a read failure.
  EXPECT_STREQ("d41d8cd98f00b204e9800998ecf8427e", out);
}

TEST_F(Md5FileTest, FileByPath) {
  const std::vector<uint8_t> bytes = PatternBytes(200000);
  // A name outside ASCII checks that the wide path reaches the system intact.
  const std::wstring path = folder_.wstring() + PathSeparator() + L"paket-\u00e4\u00df.bin";
  {
    // The inner scope closes the stream, so all bytes are flushed before the file is opened again
    // by path.
    std::ofstream out(FsPath(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string text;
  ASSERT_TRUE(Md5TextOfFile(path, &text));
  EXPECT_EQ(text, Md5TextOfMemory(bytes.data(), bytes.size()));
  ASSERT_TRUE(Md5TextOfFile(path, &text, HexCase::Lower));
  EXPECT_EQ(text, Md5TextOfMemory(bytes.data(), bytes.size(), HexCase::Lower));
}

TEST_F(Md5FileTest, FileByPathFailures) {
  std::string text = "unchanged";
  EXPECT_FALSE(Md5TextOfFile(PathOf("missing.bin").wstring(), &text));
  // On Linux, opening a folder for reading can succeed and only the first read fails, so checking
  // the open alone would not catch this.
  EXPECT_FALSE(Md5TextOfFile(folder_.wstring(), &text));  // a folder is not a readable file
  EXPECT_EQ("unchanged", text);
  EXPECT_FALSE(Md5TextOfFile(PathOf("missing.bin").wstring(), nullptr));
}

TEST_F(Md5FileTest, EmptyFileByPath) {
  std::string text;
  ASSERT_TRUE(Md5TextOfFile(WriteFile("empty.bin", {}).wstring(), &text));
  EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", text);
}

TEST_F(Md5FileTest, ChunkDigestsOfFileWithShortLastChunk) {
  // With 1 MiB chunks the size is 2,621,443 bytes, which leaves 524,291 for the last chunk.
  const size_t size = kMd5ChunkSize * 5 / 2 + 3;  // 2.5 MiB + 3 bytes: three chunks
  const std::vector<uint8_t> bytes = PatternBytes(size);
  ScopedStdioFile file = OpenForReading(WriteFile("chunks.bin", bytes));
  ASSERT_TRUE(file);
  ASSERT_EQ(0, std::fseek(file.get(), 777, SEEK_SET));

  // The second pass reads the same stream again, so it also depends on the position being restored
  // by the first.
  for (HexCase hex_case : {HexCase::Upper, HexCase::Lower}) {
    std::vector<std::string> texts;
    ASSERT_TRUE(Md5ChunkTextsOfOpenFile(file.get(), &texts, hex_case));
    ASSERT_EQ(3u, texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      size_t offset = i * kMd5ChunkSize;
      // Full chunks take kMd5ChunkSize; the last takes only the remainder, without any filling up.
      size_t length = std::min(kMd5ChunkSize, size - offset);
      EXPECT_EQ(texts[i], Md5TextOfMemory(bytes.data() + offset, length, hex_case)) << "chunk " << i;
    }
    // Guards the test itself: if the pattern repeated with the chunk length, hashing the first
    // chunk twice would go unnoticed.
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_EQ(777, std::ftell(file.get()));
  }
}

TEST_F(Md5FileTest, ChunkDigestsOfWholeChunks) {
  const std::vector<uint8_t> bytes = PatternBytes(kMd5ChunkSize * 2);
  ScopedStdioFile file = OpenForReading(WriteFile("two.bin", bytes));
  ASSERT_TRUE(file);
  std::vector<std::string> texts;
  ASSERT_TRUE(Md5ChunkTextsOfOpenFile(file.get(), &texts));
  ASSERT_EQ(2u, texts.size());  // no empty third digest
  EXPECT_EQ(texts[1], Md5TextOfMemory(bytes.data() + kMd5ChunkSize, kMd5ChunkSize));
}

TEST_F(Md5FileTest, ChunkDigestsOfEmptyFile) {
  ScopedStdioFile file = OpenForReading(WriteFile("empty.bin", {}));
  ASSERT_TRUE(file);
  // A successful call replaces the list, so the old entry must be gone even though an empty file
  // adds none.
  std::vector<std::string> texts = {"stale"};
  ASSERT_TRUE(Md5ChunkTextsOfOpenFile(file.get(), &texts));
  EXPECT_TRUE(texts.empty());
  EXPECT_FALSE(Md5ChunkTextsOfOpenFile(nullptr, &texts));
  EXPECT_FALSE(Md5ChunkTextsOfOpenFile(file.get(), nullptr));
}

// A stream opened for writing only cannot be read: both forms fail rather
// than answer the digest of nothing.
TEST_F(Md5FileTest, WriteOnlyStreamFails) {
  ScopedStdioFile file(std::fopen(PathOf("write-only.bin").string().c_str(), "wb"));
  ASSERT_TRUE(file);
  // With 100 bytes in the file, the digest of an empty input would be a plainly wrong answer.
  ASSERT_EQ(100u, std::fwrite(PatternBytes(100).data(), 1, 100, file.get()));
  // Not every C library flags such a read as an error (wine's msvcrt just
  // answers nothing); where it does not, there is no failure to pass on.
  {
    // The C standard requires a repositioning call or a flush between writing and reading on one
    // stream.
    std::rewind(file.get());
    char probe[1];
    bool flagged = std::fread(probe, 1, 1, file.get()) == 0 && std::ferror(file.get());
    // Clears the error raised by the probe, so the functions below have to detect the failure from
    // their own reads.
    std::clearerr(file.get());
    if (!flagged) GTEST_SKIP() << "this C library does not report reads from a write-only stream";
  }
  char out[33];
  EXPECT_FALSE(Md5TextOfOpenFile(file.get(), out, sizeof out));
  std::vector<std::string> texts;
  EXPECT_FALSE(Md5ChunkTextsOfOpenFile(file.get(), &texts));
}

}  // namespace
