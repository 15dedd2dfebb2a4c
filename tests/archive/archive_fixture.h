#pragma once
// A scratch folder per test with helpers to lay out files, make 7z archives
// with the in-process 7-Zip, and record what an operator reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive_operator.h"
#include "archive/archive_system.h"
#include "archive/archive_writer.h"
#include "archive/sevenzip_entry.h"
#include "common/text/text_convert.h"

namespace fs = std::filesystem;

// Everything an operator sent to its event function, in order.
struct RecordedEvents {
  std::mutex lock;
  std::vector<int> errors;
  std::vector<int> percents;

  void Attach(C7ZOperator& op) {
    op.SetEventFunction([this](int event, int value, int zero) {
      std::lock_guard<std::mutex> hold(lock);
      EXPECT_EQ(zero, 0);
      if (event == kArchiveEventError) errors.push_back(value);
      if (event == kArchiveEventProgress) percents.push_back(value);
    });
  }
};

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("norvik-archive-") + info->name() + "-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                       std::to_string(counter++);
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = fs::temp_directory_path() / name;
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path Path(const std::string& relative) const { return root_ / fs::u8path(relative); }
  static std::wstring Wide(const fs::path& path) { return path.wstring(); }

  static void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  static std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::string text = ReadText(file);
    return std::vector<uint8_t>(text.begin(), text.end());
  }

  // Every regular file under `folder`, relative path (with '/') -> content.
  static std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    if (!fs::exists(folder, error)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      files[fs::relative(entry.path(), folder).generic_u8string()] = ReadText(entry.path());
    }
    return files;
  }

  // A folder with sub-folders, an empty file and a file big enough that
  // 7-Zip reports progress more than once.
  std::map<std::string, std::string> MakeSampleFolder(const fs::path& folder) {
    std::string big;
    for (int i = 0; big.size() < 3 * 1024 * 1024; ++i) big += "line " + std::to_string(i * 7919 % 10007) + "\n";
    std::map<std::string, std::string> files = {
        {"readme.txt", "Norvik Screen Recorder\n"},
        {"bin/recorder.exe", "MZ not really a program"},
        {"bin/plugins/codec.dll", big},
        {"docs/empty.txt", ""},
    };
    for (const auto& [name, text] : files) WriteText(folder / fs::u8path(name), text);
    return files;
  }

  // Runs the in-process 7-Zip with `arguments` (without argument 0), in
  // `working_folder` when given: how the tests make archives that the
  // writer would never make (absolute names, links, data-only encryption).
  static int SevenZip(const std::vector<std::wstring>& arguments, const fs::path& working_folder = {}) {
    std::vector<std::wstring> all = {OwnProgramPath()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    fs::path previous = fs::current_path();
    if (!working_folder.empty()) fs::current_path(working_folder);
    int exit_code = SevenZipMain(all, nullptr, nullptr, nullptr);
    fs::current_path(previous);
    return exit_code;
  }

  fs::path root_;
};
