#pragma once
// Shared pieces of the reporting suites: a record with fixed values and a
// clock the test moves, the keys of a JSON object in order, and a scratch
// folder per test.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/text/text_convert.h"
#include "report/record/install_report.h"
#include "report/record/json_object.h"

namespace reporttest {

// Seconds of the record's clock; tests set it before each recording call.
struct ManualClock {
  std::shared_ptr<std::atomic<int64_t>> seconds = std::make_shared<std::atomic<int64_t>>(1000);

  ReportClock AsReportClock() const {
    ReportClock clock;
    auto now = seconds;
    clock.seconds = [now] { return now->load(); };
    clock.local_time = [] {
      std::tm t{};
      t.tm_year = 2024 - 1900;
      t.tm_mon = 7;
      t.tm_mday = 21;
      t.tm_hour = 9;
      t.tm_min = 5;
      t.tm_sec = 7;
      return t;
    };
    return clock;
  }
  void Set(int64_t value) const { *seconds = value; }
};

inline InstallReportSetup SampleSetup() {
  InstallReportSetup setup;
  setup.endpoint = "http://127.0.0.20/api/common_json_post/";
  setup.product_key = "NorvikScreenRecorder";
  setup.option = "opt";
  setup.source = "src";
  setup.log_path = L"installEx.log";
  setup.system_language = "English";
  setup.version_text = "1.0.0.2";
  setup.product_name = "Norvik Screen Recorder";
  setup.web_domain = "norvik.example";
  setup.product_id = "nsr-x86";
  setup.account = "";
  setup.install_type = "new";
  setup.x64_build = false;
  setup.windows_64bit = true;
  setup.auto_install = false;
  setup.app_source = "official";
  setup.interface_language = "en";
  setup.windows_version_name = "win10";
  setup.machine_id = "00-1a-2b-3c-4d-5e";
  return setup;
}

inline std::vector<std::string> KeysOf(const cJSON* object) {
  std::vector<std::string> keys;
  for (const cJSON* child = object != nullptr ? object->child : nullptr; child != nullptr; child = child->next) {
    keys.push_back(child->string);
  }
  return keys;
}

inline std::string Text(const cJSON* object, const char* key) { return JsonTextMember(object, key); }

inline double Number(const cJSON* object, const char* key) {
  const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
  EXPECT_TRUE(cJSON_IsNumber(item)) << key;
  return cJSON_IsNumber(item) ? item->valuedouble : -12345.0;
}

inline bool Has(const cJSON* object, const char* key) { return cJSON_GetObjectItemCaseSensitive(object, key) != nullptr; }

// A folder of its own, removed at the end of the test.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("norvik-report-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::wstring PathOf(const std::string& name) const { return (folder_ / name).wstring(); }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream out(folder_ / name, std::ios::binary);
    out << content;
  }

 public:
  static std::string ReadFile(const std::wstring& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(FsPath(path), error);
  }

 protected:

  std::filesystem::path folder_;
};

}  // namespace reporttest
