/*
 * Drives the process-wide setup log against a scratch folder and reads the file back to check its
 * exact layout. Each test calls Init with its own path, which appends a run header, then writes
 * through LogPrintf and usually skips that header before splitting the rest into lines. The tests
 * also cover truncation, a folder deleted between lines, a hook that works without a file, and
 * several threads writing at once. Because the log object is a singleton, its hook is cleared
 * before and after each test.
 */
#include "common/log/ilog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/text/text_convert.h"
#include "tests/support/setup_log_reading.h"

namespace fs = std::filesystem;

namespace {

using setup_log::kRunHeader;
using setup_log::kRunHeaderLength;
using setup_log::Lines;
using setup_log::ReadAll;

// Distinguishes concurrent runs of this suite (host and sanitizer builds).
long long UniqueNumber() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// Group 1 captures the message after the time prefix. It is used with regex_match, so a line with
// anything before the date fails.
const std::regex kLinePattern(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} : (.*))");

class SetupLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock value keeps simultaneous runs apart and the test name keeps tests apart. The Log
    // subfolder is deliberately not created, because Init has to do that.
    dir_ = fs::temp_directory_path() / ("norvik-log-" + std::to_string(UniqueNumber()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    path_ = dir_ / "Log" / "install.log";
    ILog::Instance().SetHook(nullptr);
  }
  void TearDown() override {
    // A hook may capture locals of a finished test by reference, so it must not stay installed.
    ILog::Instance().SetHook(nullptr);
    fs::remove_all(dir_);
  }
  std::string Content() const { return ReadAll(path_); }
  std::wstring WidePath() const { return Utf8ToWide(path_.string()); }

  fs::path dir_;
  fs::path path_;
};

TEST_F(SetupLogTest, InitWritesTheRunHeaderAndCreatesFolders) {
  EXPECT_EQ(1, ILog::Instance().Init(WidePath()));
  EXPECT_EQ(kRunHeader, Content());
}

TEST_F(SetupLogTest, LinesCarryTimePrefixAndCrLf) {
  ILog::Instance().Init(WidePath());
  LogPrintf("Setup Init. Version %s", "1.0.6.0");
  LogPrintf("ends in newline\n");
  std::string body = Content().substr(kRunHeaderLength);
  std::vector<std::string> lines = Lines(body);
  // The first message gives one line. The second brings its own newline and gets another from the
  // log, which gives a text line and an empty one.
  ASSERT_EQ(3u, lines.size()) << body;
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, kLinePattern)) << lines[0];
  EXPECT_EQ("Setup Init. Version 1.0.6.0", match[1]);
  ASSERT_TRUE(std::regex_match(lines[1], match, kLinePattern)) << lines[1];
  EXPECT_EQ("ends in newline", match[1]);
  EXPECT_EQ("", lines[2]) << "a message ending in a newline is followed by an empty line";
  EXPECT_EQ(std::string::npos, body.find("\n\n")) << "every newline is stored as CR LF";
}

TEST_F(SetupLogTest, SecondRunAppendsSecondHeaderAndKeepsFirstRun) {
  ILog::Instance().Init(WidePath());
  LogPrintf("first run");
  ILog::Instance().Init(WidePath());
  LogPrintf("second run");
  std::string content = Content();
  size_t first = content.find(kRunHeader);
  // The search starts one past the first match, otherwise it would find the same header again.
  size_t second = content.find(kRunHeader, first + 1);
  ASSERT_EQ(0u, first);
  ASSERT_NE(std::string::npos, second);
  EXPECT_NE(std::string::npos, content.find("first run"));
  EXPECT_LT(content.find("first run"), second);
  EXPECT_GT(content.find("second run"), second);
}

TEST_F(SetupLogTest, OverlongMessageIsCutNotOverrun) {
  ILog::Instance().Init(WidePath());
  std::string huge(20000, 'x');
  LogPrintf("%s", huge.c_str());
  std::vector<std::string> lines = Lines(Content().substr(kRunHeaderLength));
  ASSERT_EQ(1u, lines.size());
  // Checked without a regex: matching a 13,000-character line recursively
  // exhausts the stack of some C++ libraries.
  const size_t prefix = std::string("2024-08-01 09:05:03 : ").size();
  ASSERT_GT(lines[0].size(), prefix);
  // The prefix is 22 characters long, so its separator occupies positions 19 to 21.
  EXPECT_EQ(" : ", lines[0].substr(prefix - 3, 3));
  // Exactly kLogMessageMax characters survive; the time prefix does not count towards that limit.
  EXPECT_EQ(std::string(kLogMessageMax, 'x'), lines[0].substr(prefix));
}

TEST_F(SetupLogTest, DeletedLogFolderIsRecreatedByTheNextLine) {
  ILog::Instance().Init(WidePath());
  fs::remove_all(dir_ / "Log");
  LogPrintf("after deletion");
  std::vector<std::string> lines = Lines(Content());
  // One line in the whole file: the recreated log does not get a run header again, since only Init
  // writes it.
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find(" : after deletion"));
}

TEST_F(SetupLogTest, HookGetsBareMessageEvenWhenTheFileCannotBeWritten) {
  // A log path below a regular file can never be created.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "blocker") << "x";
  ILog::Instance().Init(Utf8ToWide((dir_ / "blocker" / "Log" / "install.log").string()));
  std::vector<std::string> seen;
  ILog::Instance().SetHook([&seen](const char* message) {
    seen.push_back(message);
    return 1;
  });
  LogPrintf("value %d\n", 7);
  // The hook receives the formatted text without the time prefix and with its own newline still in
  // place.
  EXPECT_EQ(std::vector<std::string>{"value 7\n"}, seen);
}

TEST_F(SetupLogTest, ConcurrentWritersNeverInterleaveWithinALine) {
  ILog::Instance().Init(WidePath());
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread fills its lines with its own letter, thread 0 with 'a' and thread 3 with 'd',
      // so foreign bytes inside a line can be recognised.
      for (int i = 0; i < kLinesEach; ++i) LogPrintf("thread %d line %d %s", t, i, std::string(100, 'a' + t).c_str());
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<std::string> lines = Lines(Content().substr(kRunHeaderLength));
  ASSERT_EQ(static_cast<size_t>(kThreads * kLinesEach), lines.size());
  // The back-reference demands 99 more copies of the captured letter, 100 in total, so a cut or
  // mixed line does not match.
  const std::regex body(R"(thread (\d) line \d+ ([a-d])\2{99})");
  for (const std::string& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, kLinePattern)) << line;
    // Copied into a named string because the parts matched below point into it and must not
    // outlive it.
    std::string message = match[1];
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(message, parts, body)) << message;
    // Ties the letter to the thread number: a line of thread 2 must carry 'c'.
    EXPECT_EQ('a' + std::stoi(parts[1]), parts[2].str()[0]);
  }
}

TEST(LogTimePrefix, FormatsEveryFieldWithFixedWidth) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 7 is printed as 08. The
  // single-digit fields check the zero padding.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 7;
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  EXPECT_EQ("2024-08-01 09:05:03 : ", LogTimePrefix(t));
}

}  // namespace
