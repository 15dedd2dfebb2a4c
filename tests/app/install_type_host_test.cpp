// The install type of the configured product from real folders: HOME points
// at a scratch folder, so the known folders are $HOME/Documents and
// $HOME/AppData/Roaming. No registry exists on the host; registered locations
// come through the reader of DetectInstallTypeFor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/options/install_type.h"
#include "app/system/product_folders.h"
#include "common/system/known_folders.h"
#include "scratch_folder.h"

namespace {

// Builds a user's folders below a scratch HOME and checks the install type detected from them. The
// plain tests let DetectInstallType find the configured product's folders, while the parameterised
// ones fill an InstallTypeQuery and answer its registry look-ups from a lambda. In these cases a
// file in the roaming product folder or a registered location gives overwrite, a Documents file
// besides install.log gives reinstall, and otherwise the result is new.
class InstallTypeHostTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    saved_home_ = home != nullptr ? home : "";
    // Kept apart from the text, because an unset HOME and an empty one both leave saved_home_
    // empty, yet TearDown must unset the first and restore the second.
    had_home_ = home != nullptr;
    // This changes the environment of the whole process, so HOME has to be set before any folder
    // look-up and put back before the next test.
    setenv("HOME", WideToUtf8(home_.Path()).c_str(), 1);
    relative_ = ProductRelativeFolder();
  }
  void TearDown() override {
    if (had_home_) {
      setenv("HOME", saved_home_.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

  void MakeDocumentsFile(const std::wstring& relative) const {
    home_.MakeFile(JoinParts({L"Documents", relative_, relative}));
  }
  void MakeAppDataFolder() const { home_.MakeFolder(JoinParts({L"AppData", L"Roaming", relative_})); }
  void MakeAppDataFile(const std::wstring& name) const {
    home_.MakeFile(JoinParts({L"AppData", L"Roaming", relative_, name}));
  }

  ScratchFolder home_;
  std::wstring relative_;
  std::string saved_home_;
  bool had_home_ = false;
};

TEST_F(InstallTypeHostTest, KnownFoldersFollowHome) {
  EXPECT_EQ(ProductDocFolder(), JoinParts({home_.Path(), L"Documents", L"NorvikAI", L"Norvik Screen Recorder"}));
  EXPECT_EQ(ProductAppDataFolder(),
            JoinParts({home_.Path(), L"AppData", L"Roaming", L"NorvikAI", L"Norvik Screen Recorder"}));
}

TEST_F(InstallTypeHostTest, NothingIsNew) { EXPECT_EQ(DetectInstallType(true), kInstallTypeNew); }

// The folder alone is no sign of an earlier installation; it takes a file in it, as in
// AppDataFileIsOverwrite.
TEST_F(InstallTypeHostTest, EmptyAppDataProductFolderIsNotOverwrite) {
  MakeAppDataFolder();
  EXPECT_EQ(DetectInstallType(true), kInstallTypeNew);
}

// If install.log counted as a trace, a first installation that had already begun logging would
// pass for a reinstall.
TEST_F(InstallTypeHostTest, OnlyTheSetupLogIsNew) {
  MakeDocumentsFile(JoinParts({L"Log", L"install.log"}));
  EXPECT_EQ(DetectInstallType(true), kInstallTypeNew);
}

TEST_F(InstallTypeHostTest, AnotherLogFileIsReinstall) {
  MakeDocumentsFile(JoinParts({L"Log", L"install.log"}));
  MakeDocumentsFile(JoinParts({L"Log", L"installEx.log"}));
  EXPECT_EQ(DetectInstallType(true), kInstallTypeReinstall);
}

TEST_F(InstallTypeHostTest, AppDataFileIsOverwrite) {
  MakeAppDataFile(L"settings.ini");
  EXPECT_EQ(DetectInstallType(true), kInstallTypeOverwrite);
  // The log alone would give new, so adding it must not lower the result; the call also tries the
  // other value of the argument.
  MakeDocumentsFile(JoinParts({L"Log", L"install.log"}));
  EXPECT_EQ(DetectInstallType(false), kInstallTypeOverwrite);
}

struct LocationCase {
  const char* registered_key;  // the one key name that has a location
  int expected;
};

// The quotes keep the case with the empty key name visible in the test output.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << '"' << c.registered_key << '"'; }

class RegisteredLocationTest : public InstallTypeHostTest, public testing::WithParamInterface<LocationCase> {};

TEST_P(RegisteredLocationTest, LooksUpBothKeyNames) {
  // With just this log on disk the folders give new, so an overwrite below can come only from the
  // reader.
  MakeDocumentsFile(JoinParts({L"Log", L"install.log"}));
  InstallTypeQuery query;
  query.product_name = "Norvik Screen Recorder";
  query.relative_folder = relative_;
  query.appdata_folder = RoamingAppDataFolder();
  query.documents_folder = DocumentsFolder();
  std::string registered = GetParam().registered_key;
  std::vector<std::string> asked;
  // The lambda holds registered and asked by reference; both live until the end of the test,
  // longer than the detection call that uses them.
  query.read_location = [&](const std::string& key_name) {
    asked.push_back(key_name);
    return key_name == registered ? std::string("C:\\Program Files\\NorvikAI") : std::string();
  };
  EXPECT_EQ(DetectInstallTypeFor(query), GetParam().expected);
  ASSERT_FALSE(asked.empty());
  // The name with the suffix is asked first. When just the plain name is registered, that first
  // answer is empty and the search has to go on to the second.
  EXPECT_EQ(asked.front(), "Norvik Screen Recorder (x64)");
}

// The third name lacks the space before (x64), so no look-up matches it and the result stays new.
// The empty name likewise shows that no look-up is made with an empty key.
INSTANTIATE_TEST_SUITE_P(Keys, RegisteredLocationTest,
                         testing::Values(LocationCase{"Norvik Screen Recorder (x64)", kInstallTypeOverwrite},
                                         LocationCase{"Norvik Screen Recorder", kInstallTypeOverwrite},
                                         LocationCase{"Norvik Screen Recorder(x64)", kInstallTypeNew},
                                         LocationCase{"", kInstallTypeNew}));

TEST(InstallTypeNameTest, Names) {
  EXPECT_STREQ(InstallTypeName(kInstallTypeNew), "new");
  EXPECT_STREQ(InstallTypeName(kInstallTypeReinstall), "reinstall");
  EXPECT_STREQ(InstallTypeName(kInstallTypeOverwrite), "overwrite");
}

}  // namespace
