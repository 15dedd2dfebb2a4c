// The process-wide catalog as the setup window uses it: the system language
// from the platform, the tester's override from KelDebugConfig.ini in the
// Documents folder ($HOME/Documents on the host).
#include "ui/text/localisation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/log/ilog.h"

namespace {

TEST(ProcessTextCatalogTest, TesterOverrideFromTheDebugSettingsFile) {
  std::filesystem::path home = std::filesystem::temp_directory_path() /
                               ("norvik-ui-text-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                "-" + std::to_string(static_cast<long>(std::rand())));
  std::filesystem::create_directories(home / "Documents");
  const char* old_home = std::getenv("HOME");
  std::string saved_home = old_home ? old_home : "";
  setenv("HOME", home.c_str(), 1);
  std::ofstream(home / "Documents" / "KelDebugConfig.ini") << "[root]\nsetup_test_language=1049\n";

  std::vector<std::string> lines;
  ILog::Instance().SetHook([&lines](const char* message) {
    lines.emplace_back(message);
    return 0;
  });

  EXPECT_EQ(GetString(0), L"UnKnow");
  EXPECT_EQ(GetLanguageWidth(0), 0);
  EXPECT_EQ(SelectLanguage(L"Screen Tool", 0), 1);
  EXPECT_EQ(GetLanguageCode(), "RUS");
  EXPECT_EQ(GetLanguageName(), "Russian");
  EXPECT_EQ(GetLanguageWidth(1), 360);
  EXPECT_EQ(GetString(51), L"Удалить Screen Tool");
  EXPECT_EQ(GetEnglishString(51), L"Uninstall Screen Tool");
  EXPECT_EQ(lines, std::vector<std::string>{"Language is RU(ErLuoSi), id = 1049"});
  // The host stands in for an English (United States) system.
  EXPECT_FALSE(IsJapaneseSystem());

  ILog::Instance().SetHook(nullptr);
  if (old_home) {
    setenv("HOME", saved_home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  std::filesystem::remove_all(home);
}

}  // namespace
