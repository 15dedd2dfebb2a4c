// The diagnostics archive: read back with minizip's ZIP reader, it holds
// exactly the logs that exist under their fixed names; an archive that
// cannot be made leaves no file, and no temporary file stays behind.
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <map>
#include <string>

#include "common/system/path_join.h"
#include "report/archive/diagnostics_archive.h"
#include "report/archive/jzip.h"
#include "report/files/atomic_file.h"
#include "report_test_support.h"

namespace {

const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

// Entry name -> content, read with the standard reader; false when the file
// is not a ZIP archive.
// An archive without entries is only its end record, which minizip's reader
// refuses to open; it is recognised by its exact bytes.
bool ReadZip(const std::wstring& path, std::map<std::string, std::string>* entries) {
  entries->clear();
  if (reporttest::ScratchTest::ReadFile(path) == kEmptyZip) return true;
  unzFile zip = unzOpen64(WideToUtf8(path).c_str());
  if (zip == nullptr) return false;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[256] = {};
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
    std::string content(static_cast<size_t>(info.uncompressed_size), '\0');
    unzOpenCurrentFile(zip);
    const int read = unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()));
    unzCloseCurrentFile(zip);
    if (read != static_cast<int>(content.size())) return false;
    (*entries)[name] = content;
  }
  unzClose(zip);
  return true;
}

class DiagnosticsArchiveTest : public reporttest::ScratchTest {};

TEST_F(DiagnosticsArchiveTest, HoldsExactlyTheLogsThatExist) {
  const std::string log_text(200000, 'L');  // large enough to be deflated
  const struct {
    const char* name;
    bool devcon;
    bool install;
  } cases[] = {{"both", true, true}, {"install only", false, true}, {"devcon only", true, false}, {"none", false, false}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder_ / "temp");
    std::filesystem::create_directories(folder_ / "temp");
    std::filesystem::remove(folder_ / "install.log");
    if (c.devcon) Write("temp/devcon.log", "devcon lines");
    if (c.install) Write("install.log", log_text);

    const std::wstring archive =
        BuildDiagnosticsArchive(WidePathOf("installEx.log"), WidePathOf("install.log"), WidePathOf("temp"));
    EXPECT_EQ(archive, WidePathOf("installEx.zip")) << c.name;
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(ReadZip(archive, &entries)) << c.name;
    std::map<std::string, std::string> expected;
    if (c.devcon) expected["devcon.log"] = "devcon lines";
    if (c.install) expected["install.log"] = log_text;
    EXPECT_EQ(entries, expected) << c.name;
    EXPECT_FALSE(Exists(TemporaryPathFor(archive))) << c.name;
  }
}

TEST_F(DiagnosticsArchiveTest, AnEmptyArchiveIsOnlyTheEndRecord) {
  const std::wstring archive =
      BuildDiagnosticsArchive(WidePathOf("installEx.log"), WidePathOf("install.log"), std::wstring());
  EXPECT_EQ(ReadFile(archive), kEmptyZip);  // the end-of-central-directory record only
  std::map<std::string, std::string> entries;
  EXPECT_TRUE(ReadZip(archive, &entries));
  EXPECT_TRUE(entries.empty());
}

TEST_F(DiagnosticsArchiveTest, EveryLogSuffixIsReplacedAndAMissingFolderGivesNoArchive) {
  EXPECT_EQ(DiagnosticsArchivePath(L"/a/x.log/Log/installEx.log"), L"/a/x.zip/Log/installEx.zip");
  EXPECT_EQ(DiagnosticsArchivePath(L"installEx.LOG"), L"installEx.LOG");
  std::filesystem::create_directories(folder_ / "run.log");
  Write("run.log/install.log", "log");
  const std::wstring archive =
      BuildDiagnosticsArchive(WidePathOf("run.log/installEx.log"), WidePathOf("run.log/install.log"), std::wstring());
  EXPECT_EQ(archive, WidePathOf("run.zip/installEx.zip"));
  EXPECT_FALSE(Exists(archive));
  EXPECT_FALSE(Exists(TemporaryPathFor(archive)));
}

TEST_F(DiagnosticsArchiveTest, ARebuildReplacesTheEarlierArchive) {
  Write("install.log", "first");
  BuildDiagnosticsArchive(WidePathOf("installEx.log"), WidePathOf("install.log"), std::wstring());
  Write("install.log", "second");
  std::map<std::string, std::string> entries;
  ASSERT_TRUE(
      ReadZip(BuildDiagnosticsArchive(WidePathOf("installEx.log"), WidePathOf("install.log"), std::wstring()), &entries));
  EXPECT_EQ(entries["install.log"], "second");
}

TEST_F(DiagnosticsArchiveTest, JZipRulesForOpenAndMissingFiles) {
  JZip zip;
  EXPECT_FALSE(zip.AddFile(WidePathOf("a.txt"), "a.txt"));  // nothing open
  EXPECT_TRUE(zip.Close());                           // harmless
  EXPECT_FALSE(zip.Create(WidePathOf("p.zip"), "secret"));  // no encryption
  ASSERT_TRUE(zip.Create(WidePathOf("p.zip"), ""));
  // Until Close the archive is not in place, so nobody sends half of it.
  EXPECT_FALSE(Exists(WidePathOf("p.zip")));
  EXPECT_FALSE(zip.AddFile(WidePathOf("missing.txt"), "missing.txt"));
  Write("a.txt", "alpha");
  EXPECT_TRUE(zip.AddFile(WidePathOf("a.txt"), "dir/a.txt"));
  EXPECT_TRUE(zip.Reserved());
  EXPECT_TRUE(zip.Close());
  std::map<std::string, std::string> entries;
  ASSERT_TRUE(ReadZip(WidePathOf("p.zip"), &entries));
  EXPECT_EQ(entries, (std::map<std::string, std::string>{{"dir/a.txt", "alpha"}}));
}

}  // namespace
