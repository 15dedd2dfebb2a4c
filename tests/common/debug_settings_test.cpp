/*
 * Writes small ini files into a scratch Documents folder and checks what the debug switches
 * answer. The fixture redirects HOME before a test body runs, so the settings code finds the
 * scratch file instead of the user's own. Tests rewrite the file between reads, which works only
 * if the values are read afresh on each call.
 */
#include "common/log/debug_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Points HOME (and so the Documents folder) at a scratch folder.
class DebugSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    saved_home_ = home != nullptr ? home : "";
    home_ = fs::temp_directory_path() / ("norvik-debug-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "Documents");
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", saved_home_.c_str(), 1);
    fs::remove_all(home_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read. Opening truncates, so each call replaces the earlier content.
  void WriteIni(const std::string& text) { std::ofstream(home_ / "Documents" / "KelDebugConfig.ini") << text; }

  std::string saved_home_;
  fs::path home_;
};

TEST_F(DebugSettingsTest, MissingFileMeansEverySwitchOff) {
  EXPECT_FALSE(DebugSettings::ShowInfoView());
  EXPECT_EQ(0, DebugSettings::TestLanguage());
  EXPECT_FALSE(DebugSettings::TokenFromCookies());
  EXPECT_EQ(0, DebugSettings::ReadKey(L"setup_test_mode"));
}

TEST_F(DebugSettingsTest, OnlyTheValueOneSwitchesOn) {
  // "2" and "-1" stay off although they are non-zero, and " 1 " shows that blanks around the value
  // are ignored.
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"1", true}, {"2", false}, {"0", false}, {"-1", false}, {"abc", false}, {" 1 ", true}};
  for (const Case& c : cases) {
    WriteIni(std::string("[root]\nshow_info_view=") + c.value + "\ntest_token_from_cookies=" + c.value + "\n");
    EXPECT_EQ(c.on, DebugSettings::ShowInfoView()) << c.value;
    EXPECT_EQ(c.on, DebugSettings::TokenFromCookies()) << c.value;
  }
}

TEST_F(DebugSettingsTest, LanguageIsANumberAndOtherSectionsAreIgnored) {
  // The foreign section comes first, so a reader that ignored section names would answer 1031. The
  // CR LF endings check that a trailing CR does not spoil the number.
  WriteIni("[other]\nsetup_test_language=1031\n[root]\r\nsetup_test_language=1041\r\n");
  EXPECT_EQ(1041, DebugSettings::TestLanguage());
  WriteIni("[other]\nsetup_test_language=1031\n");
  EXPECT_EQ(0, DebugSettings::TestLanguage());
}

}  // namespace
