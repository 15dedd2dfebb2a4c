// Installing a local package in-process, on real packages made by the test:
// the files, the uninstaller and its header copy land in the install folder,
// both unpacking routes work, and a corrupt or missing package ends with its
// package error code, its log line and nothing unpacked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/package/package_installer.h"
#include "archive/archive_writer.h"
#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"
#include "package/package_error.h"
#include "package/package_layout.h"
#include "package/package_writer.h"
#include "tests/app/scratch_folder.h"
#include "tests/package/package_test_files.h"

namespace fs = std::filesystem;

namespace {

using Report = std::pair<int, int>;

// These three take the wide paths used by the installer and pass them through FsPath to the shared
// package helpers.
std::string ReadBytes(const std::wstring& path) { return package_test::ReadBytes(FsPath(path)); }
void WriteBytes(const std::wstring& path, const std::string& bytes) { package_test::WriteBytes(FsPath(path), bytes); }
void PatchU64(const std::wstring& path, uint64_t at, uint64_t value) { package_test::PatchU64(FsPath(path), at, value); }
using package_test::ReadU64;

// The error_code overloads return false instead of throwing, so a folder that exists but cannot be
// listed counts as not empty and fails the check.
bool IsEmptyOrMissing(const std::wstring& folder) {
  std::error_code error;
  return !fs::exists(FsPath(folder), error) || fs::is_empty(FsPath(folder), error);
}

// A product folder, its package and the setup log of one test.
class PackageInstallerTest : public ::testing::Test {
 protected:
  // Builds the package in steps that depend on each other: the product folder is packed into a 7z
  // archive, then the uninstaller, that archive and the default folder name are joined into
  // package_. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    log_ = PathJoin(scratch_.Path(), L"install.log");
    ILog::Instance().Init(log_);
    product_ = scratch_.MakeFolder(L"product");
    WriteBytes(PathJoin(product_, L"app.exe"), std::string("MZ product") + std::string(5000, 'p'));
    std::string data(200000, '\0');
    // A fixed pattern gives the same bytes on every run; for i = 32 it is 4192 ^ 1 = 4193, stored
    // as its low byte 0x61.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 5));
    WriteBytes(PathJoin(PathJoin(product_, L"data"), L"effects.bin"), data);
    uninstaller_ = PathJoin(scratch_.Path(), L"uninstaller.exe");
    WriteBytes(uninstaller_, "MZ uninstaller");
    package_ = PathJoin(scratch_.Path(), L"package.exe");
    std::string error;
    const std::wstring archive = PathJoin(scratch_.Path(), L"product.7z");
    ASSERT_TRUE(CreateArchiveFromFolder(product_, archive, nullptr, &error)) << error;
    ASSERT_TRUE(WritePackage({uninstaller_, archive, "NorvikAI\\Norvik Screen Recorder"}, package_, &error)) << error;
    // Only the path is set. The folder is not created, so a refused package can be checked by its
    // absence.
    install_folder_ = PathJoin(scratch_.Path(), L"installed");
  }
  // The log is one instance shared by the whole program, so it is initialized again before the
  // members of this fixture are destroyed.
  void TearDown() override { ILog::Instance().Init(L""); }

  // Clears the reports first, so they describe just the latest run. The callback stores each pair
  // in the order it arrives, which the checks of first and last rely on.
  PackageInstallOutcome Install(PackageInstallRequest request) {
    reports_.clear();
    return InstallPackageFile(request, [this](int code, int value) { reports_.emplace_back(code, value); });
  }

  // Sets the two paths alone; program_files and large_archive_threshold keep their defaults until
  // a test changes them.
  PackageInstallRequest Request() const {
    PackageInstallRequest request;
    request.install_folder = install_folder_;
    request.package_path = package_;
    return request;
  }

  // Reads the file anew on each call, so it shows what was logged up to that moment.
  std::string Log() const { return ReadBytes(log_); }

  void ExpectInstalled(const std::wstring& folder) {
    EXPECT_EQ(ReadBytes(PathJoin(folder, L"app.exe")), ReadBytes(PathJoin(product_, L"app.exe")));
    EXPECT_EQ(ReadBytes(PathJoin(PathJoin(folder, L"data"), L"effects.bin")),
              ReadBytes(PathJoin(PathJoin(product_, L"data"), L"effects.bin")));
    EXPECT_EQ(ReadBytes(PathJoin(folder, L"uninstall.exe")), "MZ uninstaller");
    const std::string package = ReadBytes(package_);
    // Byte 32 of the package holds the offset of its header, and uninstall.exe.bin must equal the
    // 4096 bytes found there.
    EXPECT_EQ(ReadBytes(PathJoin(folder, L"uninstall.exe.bin")), package.substr(ReadU64(package, 32), 4096));
    // A run reports at least its start (0, 0) and its end (1, 0). ASSERT also keeps front and back
    // off an empty vector.
    ASSERT_GE(reports_.size(), 2u);
    EXPECT_EQ(reports_.front(), Report(0, 0));
    EXPECT_EQ(reports_.back(), Report(1, 0));
  }

  // Checks a package turned down before extraction. The exact code is in the outcome, while the
  // last report carries kSetupFileError whatever the cause.
  void ExpectRefused(const PackageInstallOutcome& outcome, int code) {
    EXPECT_LT(outcome.result, 0);
    EXPECT_EQ(outcome.package_error, code);
    // The log is checked as well as the folder, because an empty folder alone could also mean that
    // files were unpacked and removed again.
    EXPECT_FALSE(Log().find("Begin unpack file.") != std::string::npos) << "a refused package reached extraction";
    EXPECT_TRUE(IsEmptyOrMissing(install_folder_)) << "files were written for a refused package";
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_.front(), Report(0, 0));
    EXPECT_EQ(reports_.back(), Report(2, package_error::kSetupFileError));
  }

  // Declared first and so destroyed last, after the members whose paths lie below it.
  ScratchFolder scratch_;
  std::wstring log_;
  std::wstring product_;
  std::wstring uninstaller_;
  std::wstring package_;
  std::wstring install_folder_;
  std::vector<Report> reports_;
};

TEST_F(PackageInstallerTest, SmallArchiveUnpacksFromMemory) {
  const PackageInstallOutcome outcome = Install(Request());
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.package_error, 0);
  ExpectInstalled(install_folder_);
  const std::string log = Log();
  EXPECT_NE(log.find("StrCpyW lpszProgram. "), std::string::npos);
  EXPECT_NE(log.find("Unpack file use buffer."), std::string::npos);
  EXPECT_NE(log.find("Finish unpack file."), std::string::npos);
  EXPECT_NE(log.find("Write uninstall bin."), std::string::npos);
}

TEST_F(PackageInstallerTest, LargeArchiveUnpacksThroughATemporaryFileThatIsRemoved) {
  PackageInstallRequest request = Request();
  // Any real archive is larger than one byte, so this small one takes the route through a
  // temporary file.
  request.large_archive_threshold = 1;
  // Taken before the run, so it is the lower bound for the tick in the folder name.
  const uint32_t before = TickCountMs();
  const PackageInstallOutcome outcome = Install(request);
  EXPECT_EQ(outcome.result, 0);
  ExpectInstalled(install_folder_);
  EXPECT_NE(Log().find("Unpack file use File."), std::string::npos);
  // No "<tick>_7z" folder of this run is left in the temporary folder.
  for (const fs::directory_entry& entry : fs::directory_iterator(FsPath(TempFolder()))) {
    const std::string name = entry.path().filename().string();
    // The length check comes first: it keeps the start position of compare valid and leaves at
    // least one digit in front of the suffix for stoul.
    if (name.size() < 4 || name.compare(name.size() - 3, 3, "_7z") != 0) continue;
    const uint32_t tick = static_cast<uint32_t>(std::stoul(name.substr(0, name.size() - 3), nullptr, 16));
    // Both differences are unsigned and survive a wrap of the counter. With before = 0xFFFFFFF0, a
    // folder of tick 5 is 21 ms on and the clock at 0x20 is 48 ms on, so the folder belongs to
    // this run. An older tick gives a huge difference and is passed over.
    EXPECT_FALSE(tick - before <= TickCountMs() - before) << "left behind: " << name;
  }
}

TEST_F(PackageInstallerTest, WithoutAFolderTheHeadersNameBelowProgramFilesIsUsed) {
  PackageInstallRequest request = Request();
  request.install_folder.clear();
  // A folder of the test stands in for Program Files, so the real one is not touched.
  request.program_files = scratch_.MakeFolder(L"Program Files");
  const PackageInstallOutcome outcome = Install(request);
  EXPECT_EQ(outcome.result, 0);
  const std::wstring expected =
      PathJoin(request.program_files, AnsiToWide("NorvikAI\\Norvik Screen Recorder"));
  EXPECT_EQ(outcome.install_folder, expected);
  ExpectInstalled(expected);
}

TEST_F(PackageInstallerTest, MissingPackageGivesTheSystemErrorOfTheOpen) {
  PackageInstallRequest request = Request();
  request.package_path = PathJoin(scratch_.Path(), L"missing.exe");
  const PackageInstallOutcome outcome = Install(request);
  // The code comes from the system and is not fixed here, so the outcome is compared with itself
  // and the lines below pin it down: not zero, below kPointNull and named in the log.
  ExpectRefused(outcome, outcome.package_error);
  EXPECT_NE(outcome.package_error, 0);
  EXPECT_LT(outcome.package_error, package_error::kPointNull);
  EXPECT_NE(Log().find("Open file error " + std::to_string(outcome.package_error) + "."), std::string::npos);
}

TEST_F(PackageInstallerTest, NoPackagePathIsPointNull) {
  PackageInstallRequest request = Request();
  request.package_path.clear();
  ExpectRefused(Install(request), package_error::kPointNull);
}

// A package broken in one field, the code it must end with, and the log line.
struct CorruptCase {
  const char* name;
  int field;  // -1: the header offset at byte 32; else the header field
  // With a length of 300000, -4095 gives 295905, which leaves 4095 bytes for a header of 4096.
  int64_t value_from_length;  // the field's new value: file length + this
  int code;
};

// The parameter comes in through WithParamInterface because the fixture already derives from Test;
// TestWithParam would add a second Test base.
class CorruptPackageTest : public PackageInstallerTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPackageTest, EndsWithItsCodeBeforeAnythingIsUnpacked) {
  const CorruptCase& c = GetParam();
  const std::string package = ReadBytes(package_);
  const uint64_t length = package.size();
  const uint64_t header = ReadU64(package, 32);
  // The signed offset is converted to unsigned, and the sum wraps around to the right value for
  // negative ones too.
  const uint64_t value = length + c.value_from_length;
  // The header position was read before this write, so a field is still found at its true place.
  PatchU64(package_, c.field < 0 ? 32 : header + c.field, value);
  ExpectRefused(Install(Request()), c.code);
  if (c.code == package_error::kOffsetError) {
    const std::string line = "Offset error 10006  Offset - " + std::to_string(value) +
                             "  file length- " + std::to_string(length) + ".";
    EXPECT_NE(Log().find(line), std::string::npos) << "missing: " << line;
  }
}

// The archive size set to the full length overruns because the archive does not start at byte 0.
// The uninstaller offset leaves 10 bytes for a file of 14.
INSTANTIATE_TEST_SUITE_P(
    Fields, CorruptPackageTest,
    ::testing::Values(CorruptCase{"HeaderOffsetPastTheEnd", -1, 100, package_error::kOffsetError},
                      CorruptCase{"HeaderCutByTheEnd", -1, -4095, package_error::kOffsetError},
                      CorruptCase{"ArchivePastTheEnd", static_cast<int>(kArchiveSizeField), 0,
                                  package_error::kReadFileError},
                      CorruptCase{"ArchiveOffsetPastTheEnd", static_cast<int>(kArchiveOffsetField), 1,
                                  package_error::kReadFileError},
                      CorruptCase{"UninstallerOffsetPastTheEnd", static_cast<int>(kUninstallerOffsetField), -10,
                                  package_error::kReadFileError}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(PackageInstallerTest, UnusableDefaultFolderNameIsDirWriteError) {
  // Written by hand: the writer refuses such a name.
  std::string package = ReadBytes(package_);
  const uint64_t header = ReadU64(package, 32);
  // Name and terminator replace exactly as many bytes, 14 here, so the package keeps its length
  // and every offset stays valid.
  const std::string climbing = "..\\..\\Windows";
  package.replace(header + kDefaultFolderNameField, climbing.size() + 1, climbing + '\0');
  WriteBytes(package_, package);
  PackageInstallRequest request = Request();
  // With no folder in the request, the name from the header has to be used.
  request.install_folder.clear();
  request.program_files = scratch_.MakeFolder(L"Program Files");
  ExpectRefused(Install(request), package_error::kDirWriteError);
  EXPECT_TRUE(fs::is_empty(FsPath(request.program_files)));
}

TEST_F(PackageInstallerTest, DamagedArchiveIsUnzipFileError) {
  std::string package = ReadBytes(package_);
  const uint64_t header = ReadU64(package, 32);
  const uint64_t archive = ReadU64(package, header + kArchiveOffsetField);
  const uint64_t size = ReadU64(package, header + kArchiveSizeField);
  // The first 32 bytes, the length of the 7z signature header, stay intact. Size and offsets do
  // not change either, so the failure comes from unpacking and not from the range checks.
  for (uint64_t i = archive + 32; i < archive + size; ++i) package[i] = static_cast<char>(0xA5);
  WriteBytes(package_, package);
  const PackageInstallOutcome outcome = Install(Request());
  EXPECT_LT(outcome.result, 0);
  EXPECT_EQ(outcome.package_error, package_error::kUnzipFileError);
  EXPECT_NE(Log().find("Failed unpack file."), std::string::npos);
  EXPECT_NE(Log().find("UnZip error :"), std::string::npos);
  EXPECT_FALSE(fs::exists(FsPath(PathJoin(install_folder_, L"uninstall.exe")))) << "a failed unpack wrote the uninstaller";
  // ExpectRefused does not fit here because unpacking has begun, but the final report is the same.
  EXPECT_EQ(reports_.back(), Report(2, package_error::kSetupFileError));
}

// The threshold itself still unpacks from memory and one byte more goes through a file. The folder
// name is the tick in lowercase hex without leading zeros, so 0 gives a single digit.
TEST(PackageArchiveRoute, ThresholdAndTemporaryFolderName) {
  EXPECT_FALSE(UsesTemporaryArchiveFile(524288000));
  EXPECT_TRUE(UsesTemporaryArchiveFile(524288001));
  EXPECT_EQ(LargeArchiveFolderName(0x1a2b), L"1a2b_7z");
  EXPECT_EQ(LargeArchiveFolderName(0xFFFFFFFFu), L"ffffffff_7z");
  EXPECT_EQ(LargeArchiveFolderName(0), L"0_7z");
}

}  // namespace
