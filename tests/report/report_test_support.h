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
#include "tests/common/scratch_folder.h"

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
  setup.setup_log_path = L"install.log";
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

// A folder of its own, removed at the end of the test; the product's
// functions take wide paths.
class ScratchTest : public ScratchFolderTest {
 protected:
  ScratchTest() : ScratchFolderTest("norvik-report-") {}

  std::wstring WidePathOf(const std::string& name) const { return (folder_ / name).wstring(); }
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
};

}  // namespace reporttest
