// norvik-demo-package, the tool that makes the demo deployment's package
// from a build's fake installer: the base file comes first and whole, the
// size is exact, the same inputs give the same bytes (the manifest built
// into the demo setup program must not change from build to build), and a
// failed run leaves no package behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/farm/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RunTool(const std::string& arguments) {
  const std::string command = std::string("'") + NORVIK_DEMO_PACKAGE_TOOL + "' " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DemoPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(base_, std::ios::binary) << std::string("MZ") + std::string(3000, '\x5A') + "end of image";
  }
  testfarm::ScratchDir dir_{"demo-package"};
  std::string base_ = dir_.File("installer.exe");
};

TEST_F(DemoPackageTest, BaseComesFirstAndTheSizeIsExactAndRepeatable) {
  const std::string first = dir_.File("first.exe");
  const std::string second = dir_.File("second.exe");
  const long long size = 3 * 1048576 + 17;  // filler spans blocks and ends mid-word
  ASSERT_EQ(0, RunTool("--size " + std::to_string(size) + " --base '" + base_ + "' --output '" + first + "'"));
  ASSERT_EQ(0, RunTool("--size " + std::to_string(size) + " --base '" + base_ + "' --output '" + second + "'"));
  const std::string package = ReadFile(first);
  ASSERT_EQ(static_cast<size_t>(size), package.size());
  const std::string base = ReadFile(base_);
  EXPECT_EQ(base, package.substr(0, base.size()));
  EXPECT_EQ(package, ReadFile(second));
  // Filler, not zeros: a package of zeros would hide misplaced chunks.
  EXPECT_NE(std::string(4096, '\0'), package.substr(base.size(), 4096));
}

TEST_F(DemoPackageTest, BaseLargerThanTheSizeFailsWithoutLeavingAPackage) {
  const std::string output = dir_.File("package.exe");
  EXPECT_EQ(1, RunTool("--size 100 --base '" + base_ + "' --output '" + output + "'"));
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(1, RunTool("--size 100000 --base '" + dir_.File("missing.exe") + "' --output '" + output + "'"));
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(DemoPackageTest, WithoutBaseThePackageIsFillerOnly) {
  const std::string output = dir_.File("package.bin");
  ASSERT_EQ(0, RunTool("--size 5000 --output '" + output + "'"));
  EXPECT_EQ(5000u, ReadFile(output).size());
  EXPECT_EQ(2, RunTool("--size 5000"));
}

}  // namespace
