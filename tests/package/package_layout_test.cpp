// The local package layout: the header is read only where the file holds it,
// every part it points at is checked against the file's length, the folder
// name never runs past the header, and what the writer makes reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "common/system/path_join.h"
#include "common/text/text_convert.h"
#include "package/package_error.h"
#include "package/package_file.h"
#include "package/package_layout.h"
#include "package/package_writer.h"
#include "tests/app/scratch_folder.h"
#include "tests/package/package_test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Grows the buffer first when the eight bytes at `at` don't fit, so a write near the end never
// lands outside it. The lowest byte goes first: 140 is stored as 0x8C followed by seven zero
// bytes.
void PutU64(Bytes* bytes, size_t at, uint64_t value) {
  if (bytes->size() < at + 8) bytes->resize(at + 8);
  for (size_t i = 0; i < 8; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Goes through the shared text helper, copying by iterator range rather than as a C string, so
// zero bytes inside the content are kept.
void WriteBytes(const std::wstring& path, const Bytes& bytes) {
  package_test::WriteBytes(FsPath(path), std::string(bytes.begin(), bytes.end()));
}

// A file that cannot be opened reads as an empty vector, the same as an empty file, so a test that
// must tell the two apart also has to ask whether the file exists.
Bytes ReadBytes(const std::wstring& path) {
  const std::string bytes = package_test::ReadBytes(FsPath(path));
  return Bytes(bytes.begin(), bytes.end());
}

// A package of `body` bytes of filler after the header offset, then a header
// with the given fields at `header_at` (default: right after the body).
struct CraftedPackage {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  size_t body;                  // filler bytes between byte 40 and the header
  uint64_t header_offset;       // stored at byte 32; kAfterBody: where the header really is
  uint64_t uninstaller_offset;
  uint32_t uninstaller_size;
  uint64_t archive_offset;
  uint64_t archive_size;
  bool write_header;            // false: the file ends before any header
  size_t truncate_to;           // 0: keep the whole file
  int header_error;             // expected from ReadPackageHeader
  int parts_error;              // expected from CheckPackageParts (when the header was read)
};

// A marker, not an offset: Build replaces it with the header's real position. It must differ from
// every offset a row wants stored literally, including the wrapping one built from kMax64 - 100.
constexpr uint64_t kAfterBody = std::numeric_limits<uint64_t>::max() - 7;
// Used to make sums that overflow. An offset of kMax64 - 100 plus the 4096 header bytes wraps to
// 3995, which is below the file length of 4236, so a bounds check on the plain sum would accept
// it.
constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// Assembles the file in the order prefix, filler, header, truncation. The fields go into the
// header just as the row gives them, which is how a row gets offsets and sizes that point outside
// the file.
Bytes Build(const CraftedPackage& c) {
  Bytes bytes(40 + c.body, 0x5A);
  // Taken before the header is appended, while the size still equals the header's start: 40 + 100
  // = 140.
  const uint64_t header_at = bytes.size();
  PutU64(&bytes, kHeaderOffsetPosition, c.header_offset == kAfterBody ? header_at : c.header_offset);
  if (c.write_header) {
    const PackageHeaderBytes header = BuildPackageHeader(c.uninstaller_offset, c.uninstaller_size, c.archive_offset,
                                                         c.archive_size, "NorvikAI\\Norvik Screen Recorder");
    bytes.insert(bytes.end(), header.begin(), header.end());
  }
  // Cutting comes last, so the stored offset still points at a header that has lost its tail. At
  // 4235 bytes one header byte is missing; at 39 the stored offset itself is incomplete.
  if (c.truncate_to != 0) bytes.resize(c.truncate_to);
  return bytes;
}

class PackageLayoutTable : public ::testing::TestWithParam<CraftedPackage> {};

// Follows the order a reader has to keep: open, read the header, then check its parts against the
// length. A row that fails at the header stops there, and its parts_error is not looked at.
TEST_P(PackageLayoutTable, EveryOffsetAndSizeIsCheckedAgainstTheFileLength) {
  const CraftedPackage& c = GetParam();
  ScratchFolder scratch;
  const std::wstring path = PathJoin(scratch.Path(), L"package.exe");
  const Bytes bytes = Build(c);
  WriteBytes(path, bytes);

  PackageFile file;
  // Fatal, because every later step needs the open file.
  ASSERT_EQ(file.Open(path), 0);
  ASSERT_EQ(file.Length(), bytes.size());
  const HeaderRead read = ReadPackageHeader(file);
  EXPECT_EQ(read.error, c.header_error);
  // The stored offset is reported even when it is refused, so the row with 1000000 expects both
  // that number and kOffsetError. Rows with the marker are left out, since their field does not
  // hold the number in the file.
  if (bytes.size() >= 40 && c.header_offset != kAfterBody) {
    EXPECT_EQ(read.header_offset, c.header_offset);
  }
  if (read.error != 0) return;
  // Reading the header does not judge these values: even an archive size of kMax64 - 10 comes back
  // unchanged with no error, and refusing it is left to CheckPackageParts.
  EXPECT_EQ(read.header.uninstaller_offset, c.uninstaller_offset);
  EXPECT_EQ(read.header.uninstaller_size, c.uninstaller_size);
  EXPECT_EQ(read.header.archive_offset, c.archive_offset);
  EXPECT_EQ(read.header.archive_size, c.archive_size);
  EXPECT_EQ(read.header.default_folder_name, "NorvikAI\\Norvik Screen Recorder");
  // A part may end exactly at the file's end: 40 + 4196 = 4236 passes, while 70 + 4167 = 4237
  // fails. With size kMax64 - 10 the plain sum wraps to 59, so the check must not rely on offset +
  // size staying in range.
  EXPECT_EQ(CheckPackageParts(read.header, file.Length()), c.parts_error);
}

// Bodies are 100 bytes: the header starts at 140 and the file is 4236 long.
const CraftedPackage kPackages[] = {
    {"Sound", 100, kAfterBody, 40, 30, 70, 70, true, 0, 0, 0},
    {"PartsEndExactlyAtTheFileEnd", 100, kAfterBody, 40, 4196, 40, 4196, true, 0, 0, 0},
    {"TooShortForTheHeaderOffset", 0, 0, 0, 0, 0, 0, false, 39, package_error::kOffsetError, 0},
    {"HeaderOffsetPastTheEnd", 100, 1000000, 40, 30, 70, 70, true, 0, package_error::kOffsetError, 0},
    {"HeaderOneByteShort", 100, kAfterBody, 40, 30, 70, 70, true, 4235, package_error::kOffsetError, 0},
    {"HeaderOffsetThatWrapsAround", 100, kMax64 - 100, 40, 30, 70, 70, true, 0, package_error::kOffsetError, 0},
    {"ArchivePastTheEnd", 100, kAfterBody, 40, 30, 70, 4167, true, 0, 0, package_error::kReadFileError},
    {"ArchiveOffsetPastTheEnd", 100, kAfterBody, 40, 30, 5000, 1, true, 0, 0, package_error::kReadFileError},
    {"ArchiveSizeThatWrapsAround", 100, kAfterBody, 40, 30, 70, kMax64 - 10, true, 0, 0,
     package_error::kReadFileError},
    {"UninstallerPastTheEnd", 100, kAfterBody, 40, 4197, 70, 70, true, 0, 0, package_error::kReadFileError},
    {"UninstallerOffsetPastTheEnd", 100, kAfterBody, 9000, 1, 70, 70, true, 0, 0, package_error::kReadFileError},
};

// The generator turns each row's name into the test's suffix, so a failure names the row instead
// of its index.
INSTANTIATE_TEST_SUITE_P(Packages, PackageLayoutTable, ::testing::ValuesIn(kPackages),
                         [](const ::testing::TestParamInfo<CraftedPackage>& info) { return info.param.name; });

// Also covers the state after a failed Open: the object counts as closed, and ReadAt reports
// failure by its return value.
TEST(PackageFile, OpenFailureGivesTheSystemError) {
  ScratchFolder scratch;
  PackageFile file;
  EXPECT_NE(file.Open(PathJoin(scratch.Path(), L"missing.exe")), 0);
  EXPECT_FALSE(file.IsOpen());
  uint8_t byte = 0;
  EXPECT_FALSE(file.ReadAt(0, &byte, 1));
}

// Guards the parser against running off the fixed-size header while it looks for the end of the
// name.
TEST(PackageHeaderFolderName, WithoutTerminatorIsCutAtTheHeaderEndAndNotUsed) {
  PackageHeaderBytes bytes{};
  // Fills the name field to the header's last byte, so no zero is left to end the name.
  for (size_t i = kDefaultFolderNameField; i < bytes.size(); ++i) bytes[i] = 'a';
  const PackageHeader header = ParsePackageHeader(bytes);
  EXPECT_FALSE(header.folder_name_terminated);
  // The whole field comes back as the name, neither shorter nor longer. The name is still
  // reported, and folder_name_terminated is what tells a caller that it was cut.
  EXPECT_EQ(header.default_folder_name.size(), kPackageHeaderSize - kDefaultFolderNameField);
  EXPECT_FALSE(IsUsableDefaultFolderName(header));
}

struct FolderNameCase {
  const char* name;
  bool usable;
};

class DefaultFolderNameTable : public ::testing::TestWithParam<FolderNameCase> {};

// Sends each name through the reader's rule and the writer's rule and expects the same verdict, so
// a change to one without the other fails here.
TEST_P(DefaultFolderNameTable, OnlyRelativeNamesBelowProgramFilesAreUsed) {
  const FolderNameCase& c = GetParam();
  EXPECT_EQ(IsUsableDefaultFolderName(ParsePackageHeader(BuildPackageHeader(0, 0, 0, 0, c.name))), c.usable)
      << c.name;
  EXPECT_EQ(DefaultFolderNameProblem(c.name).empty(), c.usable) << c.name;
}

// Dots count only as a whole component: "a..b\\c.d" passes, "a\\.\\b" fails. Both slash directions
// separate components, and "C:x" is refused although it has no separator at all.
INSTANTIATE_TEST_SUITE_P(Names, DefaultFolderNameTable,
                         ::testing::Values(FolderNameCase{"Norvik Screen Recorder", true},
                                           FolderNameCase{"NorvikAI\\Norvik Screen Recorder", true},
                                           FolderNameCase{"a..b\\c.d", true}, FolderNameCase{"", false},
                                           FolderNameCase{"..\\Windows", false},
                                           FolderNameCase{"NorvikAI\\..\\..\\Windows", false},
                                           FolderNameCase{"a/../b", false}, FolderNameCase{"a\\.\\b", false},
                                           FolderNameCase{"C:\\Windows", false}, FolderNameCase{"C:x", false},
                                           FolderNameCase{"\\Windows", false}, FolderNameCase{"/etc", false}));

TEST(PackageWriter, RefusesNamesTheHeaderCannotCarry) {
  // Together with the next check this pins the limit as inclusive: a name of exactly the maximum
  // length is accepted, one character more is not.
  EXPECT_FALSE(DefaultFolderNameProblem(std::string(kMaxDefaultFolderNameLength + 1, 'a')).empty());
  EXPECT_TRUE(DefaultFolderNameProblem(std::string(kMaxDefaultFolderNameLength, 'a')).empty());
  // The explicit length 11 keeps the zero and the text after it in the string. Without it the
  // constructor would stop at the zero and test plain "Norvik".
  EXPECT_FALSE(DefaultFolderNameProblem(std::string("Norvik\0..\\x", 11)).empty());
}

TEST(PackageWriter, WrittenPackageReadsBackPartForPart) {
  ScratchFolder scratch;
  // The zero before the last byte shows that the part is copied by length, not up to a terminator.
  const Bytes uninstaller = {'M', 'Z', 1, 2, 3, 0, 4};
  Bytes archive(70000);
  // The values run 3, 10, 17 and so on, repeating only every 256 bytes, so shifted or swapped data
  // shows up in the comparison.
  for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<uint8_t>(i * 7 + 3);
  PackageSources sources;
  sources.uninstaller_path = PathJoin(scratch.Path(), L"uninstall.exe");
  sources.archive_path = PathJoin(scratch.Path(), L"files.7z");
  sources.default_folder_name = "NorvikAI\\Norvik Screen Recorder";
  WriteBytes(sources.uninstaller_path, uninstaller);
  WriteBytes(sources.archive_path, archive);
  const std::wstring output = PathJoin(scratch.Path(), L"package.exe");

  std::string error;
  ASSERT_TRUE(WritePackage(sources, output, &error)) << error;

  PackageFile file;
  ASSERT_EQ(file.Open(output), 0);
  // The parts lie back to back with no padding: 40 + 7 + 70000 + 4096 = 74143 bytes, which puts
  // the header at 70047.
  EXPECT_EQ(file.Length(), 40 + uninstaller.size() + archive.size() + kPackageHeaderSize);
  const HeaderRead read = ReadPackageHeader(file);
  ASSERT_EQ(read.error, 0);
  EXPECT_EQ(read.header_offset, file.Length() - kPackageHeaderSize);
  EXPECT_EQ(CheckPackageParts(read.header, file.Length()), 0);
  EXPECT_TRUE(read.header.folder_name_terminated);
  EXPECT_EQ(read.header.default_folder_name, sources.default_folder_name);
  // Sized from the header rather than from the source data, so a wrongly stored size fails here
  // too.
  Bytes got(read.header.uninstaller_size);
  ASSERT_TRUE(file.ReadAt(read.header.uninstaller_offset, got.data(), got.size()));
  EXPECT_EQ(got, uninstaller);
  got.resize(read.header.archive_size);
  ASSERT_TRUE(file.ReadAt(read.header.archive_offset, got.data(), got.size()));
  EXPECT_EQ(got, archive);
}

// The uninstaller exists and only the archive is absent, so the error has to name the archive and
// not just any part.
TEST(PackageWriter, MissingPartLeavesNoOutput) {
  ScratchFolder scratch;
  PackageSources sources;
  sources.uninstaller_path = PathJoin(scratch.Path(), L"uninstall.exe");
  sources.archive_path = PathJoin(scratch.Path(), L"missing.7z");
  sources.default_folder_name = "Norvik";
  WriteBytes(sources.uninstaller_path, Bytes{'M', 'Z'});
  const std::wstring output = PathJoin(scratch.Path(), L"package.exe");
  std::string error;
  EXPECT_FALSE(WritePackage(sources, output, &error));
  EXPECT_NE(error.find("archive"), std::string::npos) << error;
  EXPECT_TRUE(ReadBytes(output).empty());
  // Needed besides the empty read, which an empty leftover file would also give.
  EXPECT_FALSE(std::filesystem::exists(FsPath(output)));
}

struct ErrorNameCase {
  int code;
  const char* name;
};

class PackageErrorNameTable : public ::testing::TestWithParam<ErrorNameCase> {};

TEST_P(PackageErrorNameTable, NamesTheCodeOrWritesItInDecimal) {
  EXPECT_EQ(PackageErrorName(GetParam().code), GetParam().name);
}

// 10009 is the first number after the named run, and 2 and -5 lie below it. These come back as
// plain decimal text with the sign kept, so a system error can share the same function.
INSTANTIATE_TEST_SUITE_P(
    Codes, PackageErrorNameTable,
    ::testing::Values(ErrorNameCase{0, "NoError"}, ErrorNameCase{10000, "PointNull"},
                      ErrorNameCase{10001, "SetupFileError"}, ErrorNameCase{10002, "DirWriteError"},
                      ErrorNameCase{10003, "MallocBrror"}, ErrorNameCase{10004, "InstallFileError"},
                      ErrorNameCase{10005, "OpenFileError"}, ErrorNameCase{10006, "OffsetError"},
                      ErrorNameCase{10007, "ReadFileError"}, ErrorNameCase{10008, "UnzipFileError"},
                      ErrorNameCase{10009, "10009"}, ErrorNameCase{2, "2"}, ErrorNameCase{-5, "-5"}));

}  // namespace
