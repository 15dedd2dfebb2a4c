/*
 * Checks where the setup log is placed and which lines open it. The fixture points HOME at a fresh
 * temporary folder, and the path the product code works out is compared with one built from that
 * folder. The line test sets a pretend processor architecture before it starts the log and writes
 * the start lines, then reads the file back.
 */
#include "app/startup/start_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/log/ilog.h"
#include "common/system/host_windows_facts.h"
#include "common/text/text_convert.h"
#include "tests/support/setup_log_reading.h"

namespace fs = std::filesystem;

namespace {

using setup_log::kRunHeader;
using setup_log::MessagesAfterHeader;
using setup_log::ReadAll;

class StartLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    // Copied into a string because the later setenv may invalidate the pointer getenv returned.
    saved_home_ = home != nullptr ? home : "";
    home_ = fs::temp_directory_path() / ("norvik-start-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "Documents");
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    ResetHostWindowsFactsForTesting();
    setenv("HOME", saved_home_.c_str(), 1);
    fs::remove_all(home_);
  }
  fs::path ExpectedLog() const {
    return home_ / "Documents" / "NorvikAI" / "Norvik Screen Recorder" / "Log" / "install.log";
  }

  std::string saved_home_;
  fs::path home_;
};

TEST_F(StartLinesTest, LogLivesInTheProductDocumentsFolderWhichIsCreated) {
  EXPECT_EQ(ExpectedLog().string(), WideToUtf8(SetupLogPath()));
  // SetUp makes only "Documents", so the folders below it exist because of the SetupLogPath call
  // above.
  EXPECT_TRUE(fs::is_directory(ExpectedLog().parent_path()));
}

TEST_F(StartLinesTest, RunStartsWithHeaderVersionAndSystemMode) {
  struct Case {
    uint16_t architecture;
    const char* mode_line;
  } cases[] = {{kArchitectureAmd64, "System Mode : x64"},
               {kArchitectureIa64, "System Mode : x64"},
               {kArchitectureIntel, "System Mode : x86"}};
  for (const Case& c : cases) {
    // Clears the previous case's log, so the header and messages read below come from this case
    // alone.
    fs::remove_all(home_ / "Documents" / "NorvikAI");
    HostWindowsFacts facts;
    facts.native_architecture = c.architecture;
    SetHostWindowsFactsForTesting(facts);
    ILog::Instance().Init(SetupLogPath());
    WriteStartLines();
    std::string content = ReadAll(ExpectedLog());
    ASSERT_EQ(0u, content.find(kRunHeader)) << content;
    std::vector<std::string> expected{"Setup Init. Version 1.0.6.0", c.mode_line};
    EXPECT_EQ(expected, MessagesAfterHeader(content)) << "no test-mode line without the tester file";
  }
}

}  // namespace
