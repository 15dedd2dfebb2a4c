// The install type from the real registry and the real known folders of the
// wine prefix. Every test uses a product name and a company folder of its own
// and removes them afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "app/options/install_type.h"
#include "app/system/install_registry.h"
#include "common/system/known_folders.h"
#include "scratch_registry_win.h"

namespace {

// Runs the install type rules with ReadInstallLocation as the reader, so that registry and folder
// look-ups are tested together. SetUp fills the query with a product name and a relative folder of
// the test's own, and the helpers create files below that same relative folder, where detection
// will look. TearDown then deletes the company folder from both known folders, which takes the
// product folder with it.
class InstallTypeWinTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to write
    // files below an empty folder path.
    ASSERT_FALSE(DocumentsFolder().empty());
    ASSERT_FALSE(RoamingAppDataFolder().empty());
    query_.product_name = entries_.ProductName();
    query_.relative_folder = JoinParts({company_, L"Norvik Screen Recorder"});
    query_.appdata_folder = RoamingAppDataFolder();
    query_.documents_folder = DocumentsFolder();
    query_.read_location = ReadInstallLocation;
  }
  void TearDown() override {
    // With the error code a delete that fails does not throw, and the second folder is still
    // tried.
    std::error_code ignored;
    std::filesystem::remove_all(FsPath(PathJoin(DocumentsFolder(), company_)), ignored);
    std::filesystem::remove_all(FsPath(PathJoin(RoamingAppDataFolder(), company_)), ignored);
  }

  static void MakeFile(const std::wstring& path) {
    // An ofstream does not create missing folders; without this step it would fail without an
    // exception and the test would run with no file there.
    std::filesystem::create_directories(FsPath(path).parent_path());
    std::ofstream(FsPath(path)) << "x";
  }
  void MakeDocumentsFile(const std::wstring& relative) const {
    MakeFile(JoinParts({DocumentsFolder(), query_.relative_folder, relative}));
  }
  void MakeAppDataFile(const std::wstring& relative) const {
    MakeFile(JoinParts({RoamingAppDataFolder(), query_.relative_folder, relative}));
  }

  ScratchUninstallEntries entries_;
  // GoogleTest builds a new fixture for each test, so this name is made afresh each time, and
  // deleting the folder leaves the other tests' files alone.
  const std::wstring company_ = UniqueTestName(L"NorvikAppTestCompany");
  InstallTypeQuery query_;
};

TEST_F(InstallTypeWinTest, NothingIsNew) { EXPECT_EQ(DetectInstallTypeFor(query_), kInstallTypeNew); }

TEST_F(InstallTypeWinTest, OnlyTheSetupLogIsNew) {
  MakeDocumentsFile(L"Log\\install.log");
  EXPECT_EQ(DetectInstallTypeFor(query_), kInstallTypeNew);
}

TEST_F(InstallTypeWinTest, AnotherLogFileIsReinstall) {
  MakeDocumentsFile(L"Log\\install.log");
  MakeDocumentsFile(L"Log\\installEx.log");
  EXPECT_EQ(DetectInstallTypeFor(query_), kInstallTypeReinstall);
}

TEST_F(InstallTypeWinTest, EmptyAppDataFolderIsNotOverwrite) {
  std::filesystem::create_directories(FsPath(JoinParts({RoamingAppDataFolder(), query_.relative_folder})));
  EXPECT_EQ(DetectInstallTypeFor(query_), kInstallTypeNew);
}

TEST_F(InstallTypeWinTest, AppDataFileIsOverwrite) {
  MakeDocumentsFile(L"Log\\install.log");
  MakeAppDataFile(L"settings.ini");
  EXPECT_EQ(DetectInstallTypeFor(query_), kInstallTypeOverwrite);
}

TEST_F(InstallTypeWinTest, RegisteredOnlyUnderTheX64KeyIsOverwrite) {
  // The query holds the name without the suffix, so detection has to add " (x64)" itself to find
  // this entry.
  ScratchUninstallEntries::WriteText(RegistryView::kPlain, entries_.ProductName() + " (x64)", "InstallLocation",
                                     "C:\\Program Files\\NorvikAI\\Norvik Screen Recorder");
  EXPECT_EQ(DetectInstallTypeFor(query_), kInstallTypeOverwrite);
}

TEST_F(InstallTypeWinTest, RegisteredByTheThirtyTwoBitSetupIsOverwrite) {
  // On 64-bit Windows the registry redirects a 32-bit setup's machine-wide software keys to
  // Wow6432Node. The plain view has no key for this name, so the reader must go on to the other
  // one.
  ScratchUninstallEntries::WriteText(RegistryView::kWow6432Node, entries_.ProductName(), "InstallLocation",
                                     "C:\\Program Files (x86)\\NorvikAI\\Norvik Screen Recorder");
  // This log by itself gives new, so the overwrite is owed to the registry entry.
  MakeDocumentsFile(L"Log\\install.log");
  EXPECT_EQ(DetectInstallTypeFor(query_), kInstallTypeOverwrite);
}

}  // namespace
