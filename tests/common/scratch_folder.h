#pragma once
// A folder of its own for each test, under the system temporary folder,
// named after the suite and the test behind a prefix of the test program's
// area, and removed with everything in it when the test ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

class ScratchFolderTest : public ::testing::Test {
 protected:
  explicit ScratchFolderTest(const char* prefix = "norvik-common-") : prefix_(prefix) {}

  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix_ + info->test_suite_name() + "-" + info->name();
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

  std::filesystem::path PathOf(const std::string& name) const { return folder_ / name; }

  std::filesystem::path WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path path = PathOf(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
  }

  std::filesystem::path folder_;

 private:
  std::string prefix_;
};

// A fixed, non-repeating-looking byte pattern (a small linear congruential
// generator), so that chunk digests differ from chunk to chunk.
inline std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 12345) {
  std::vector<uint8_t> bytes(size);
  uint32_t state = seed;
  for (uint8_t& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}
