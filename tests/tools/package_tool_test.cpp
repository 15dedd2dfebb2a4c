// norvik-package on real folders: the package it writes installs the same
// files, and unusable arguments or inputs end with a clear message, the
// right exit code and no output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/config/product_config_access.h"
#include "app/package/package_installer.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"
#include "package/package_file.h"
#include "package/package_layout.h"
#include "tests/app/scratch_folder.h"
#include "tests/package/package_test_files.h"
#include "tools/package/package_tool.h"

namespace fs = std::filesystem;
using package_test::ReadBytes;
using package_test::WriteBytes;

namespace {

// The fixture keeps wide paths, but the tool takes its arguments as narrow strings.
std::string Narrow(const std::wstring& path) { return WideToAnsi(path); }

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// Calls the tool's entry function inside the test process, with string streams in place of the
// console. The exit code is stored first, so both texts are read after the tool has finished
// writing.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunPackageTool(args, out, err);
  return {code, out.str(), err.str()};
}

class PackageToolTest : public ::testing::Test {
 protected:
  // The product folder covers a file at the top, one in a subfolder and an empty one. The
  // uninstaller lies outside that folder, so it can reach the package only through its own
  // argument.
  void SetUp() override {
    folder_ = scratch_.MakeFolder(L"product");
    WriteBytes(FsPath(PathJoin(folder_, L"app.exe")), "MZ app");
    WriteBytes(FsPath(PathJoin(PathJoin(folder_, L"lang"), L"de.txt")), "Hallo");
    WriteBytes(FsPath(PathJoin(folder_, L"empty.dat")), "");
    uninstaller_ = PathJoin(scratch_.Path(), L"uninstall-source.exe");
    WriteBytes(FsPath(uninstaller_), "MZ uninstaller");
    output_ = PathJoin(scratch_.Path(), L"package.exe");
  }

  // The order matters: MissingInputsFailWithoutOutput overwrites the values at index 1 (folder)
  // and index 3 (uninstaller). The paths are read at the time of the call, so a test may change
  // output_ beforehand.
  std::vector<std::string> Arguments() const {
    return {"--folder", Narrow(folder_), "--uninstaller", Narrow(uninstaller_), "--output", Narrow(output_)};
  }

  ScratchFolder scratch_;
  std::wstring folder_;
  std::wstring uninstaller_;
  std::wstring output_;
};

// The tool knows the product only by its default folder name; the setup
// program's own default install folder is made of the same two names.
TEST(PackageToolDefaults, FolderNameIsTheProductsCompanyAndInstallFolder) {
  EXPECT_EQ(std::string(kDefaultPackageFolderName), GetCompanyName() + "\\" + GetInstallFolderName());
}

TEST_F(PackageToolTest, PackageOfAFolderInstallsTheSameFiles) {
  const ToolRun run = RunTool(Arguments());
  ASSERT_EQ(run.code, kPackageToolOk) << run.err;
  // The archive is written beside the output under this name and must be gone after a successful
  // run.
  EXPECT_FALSE(fs::exists(FsPath(output_ + L".7z.part"))) << "the temporary archive was left behind";

  PackageFile file;
  ASSERT_EQ(file.Open(output_), 0);
  const HeaderRead read = ReadPackageHeader(file);
  ASSERT_EQ(read.error, 0);
  EXPECT_EQ(read.header.default_folder_name, "NorvikAI\\Norvik Screen Recorder");
  // The reader lets go of the package before the installer is given the same path.
  file.Close();

  PackageInstallRequest request;
  request.install_folder = PathJoin(scratch_.Path(), L"installed");
  request.package_path = output_;
  const PackageInstallOutcome outcome = InstallPackageFile(request, nullptr);
  ASSERT_EQ(outcome.result, 0) << outcome.package_error;
  const fs::path installed = FsPath(request.install_folder);
  EXPECT_EQ(ReadBytes(installed / "app.exe"), "MZ app");
  EXPECT_EQ(ReadBytes(installed / "lang" / "de.txt"), "Hallo");
  EXPECT_TRUE(fs::exists(installed / "empty.dat"));
  // Installed under a fixed name, whatever the source was called; here it was
  // uninstall-source.exe.
  EXPECT_EQ(ReadBytes(installed / "uninstall.exe"), "MZ uninstaller");
}

TEST_F(PackageToolTest, FolderNameGoesIntoTheHeader) {
  std::vector<std::string> args = Arguments();
  args.insert(args.end(), {"--folder-name", "Vendor\\Tool"});
  ASSERT_EQ(RunTool(args).code, kPackageToolOk);
  PackageFile file;
  ASSERT_EQ(file.Open(output_), 0);
  EXPECT_EQ(ReadPackageHeader(file).header.default_folder_name, "Vendor\\Tool");
}

struct BadUsage {
  const char* name;
  // The rows are created before any fixture exists, so they cannot hold real paths. The test body
  // swaps the marks for the paths that SetUp made.
  std::vector<std::string> args;  // "@F" folder, "@U" uninstaller, "@O" output
  const char* message;
};

// PackageToolTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PackageToolUsageTest : public PackageToolTest, public ::testing::WithParamInterface<BadUsage> {};

TEST_P(PackageToolUsageTest, IsRefusedWithUsageAndNoOutput) {
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) {
    // Only an argument equal to a mark is replaced; everything else goes to the tool as written.
    args.push_back(arg == "@F" ? Narrow(folder_) : arg == "@U" ? Narrow(uninstaller_) : arg == "@O" ? Narrow(output_) : arg);
  }
  const ToolRun run = RunTool(args);
  EXPECT_EQ(run.code, kPackageToolBadUsage);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("usage: norvik-package"), std::string::npos);
  EXPECT_FALSE(fs::exists(FsPath(output_)));
}

// The last three rows supply every required argument, so the refusal has to come from the fault in
// the row's name. That name becomes part of the gtest test name, which allows no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PackageToolUsageTest,
    ::testing::Values(
        BadUsage{"NoArguments", {}, "are required"},
        BadUsage{"NoOutput", {"--folder", "@F", "--uninstaller", "@U"}, "are required"},
        BadUsage{"MissingValue", {"--folder", "@F", "--uninstaller", "@U", "--output"}, "--output needs a value"},
        BadUsage{"Repeated", {"--folder", "@F", "--folder", "@F", "--uninstaller", "@U", "--output", "@O"},
                 "--folder is given twice"},
        BadUsage{"Unknown", {"--folder", "@F", "--uninstaller", "@U", "--output", "@O", "--zip"}, "unknown argument --zip"},
        BadUsage{"ClimbingFolderName",
                 {"--folder", "@F", "--uninstaller", "@U", "--output", "@O", "--folder-name", "..\\Windows"},
                 "relative folder"}),
    [](const ::testing::TestParamInfo<BadUsage>& info) { return info.param.name; });

// Help that was asked for is a success: the usage goes to the output stream, whereas after bad
// arguments it goes to the error stream.
TEST_F(PackageToolTest, HelpPrintsUsage) {
  const ToolRun run = RunTool({"--help"});
  EXPECT_EQ(run.code, kPackageToolOk);
  EXPECT_NE(run.out.find("usage: norvik-package"), std::string::npos);
}

TEST_F(PackageToolTest, MissingInputsFailWithoutOutput) {
  std::vector<std::string> args = Arguments();
  args[1] = Narrow(PathJoin(scratch_.Path(), L"no-such-folder"));
  ToolRun run = RunTool(args);
  EXPECT_EQ(run.code, kPackageToolFailed);
  EXPECT_NE(run.err.find("is not a folder"), std::string::npos) << run.err;

  // Starts again from good arguments, so the uninstaller is the only thing missing in the second
  // run.
  args = Arguments();
  args[3] = Narrow(PathJoin(scratch_.Path(), L"no-such-uninstaller.exe"));
  run = RunTool(args);
  EXPECT_EQ(run.code, kPackageToolFailed);
  EXPECT_NE(run.err.find("cannot read the uninstaller"), std::string::npos) << run.err;
  // Covers both runs, since each was given the same output path.
  EXPECT_FALSE(fs::exists(FsPath(output_)));
}

TEST_F(PackageToolTest, UnwritableOutputFailsAndLeavesNothing) {
  // Must be set before Arguments() is called, which copies the path into the list.
  output_ = PathJoin(PathJoin(scratch_.Path(), L"no-such-folder"), L"package.exe");
  const ToolRun run = RunTool(Arguments());
  EXPECT_EQ(run.code, kPackageToolFailed);
  EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
  // A missing output folder has to be reported and not created, and the temporary archive must not
  // appear either.
  EXPECT_FALSE(fs::exists(FsPath(output_).parent_path())) << "the tool made the output's folder";
  EXPECT_FALSE(fs::exists(FsPath(output_ + L".7z.part")));
}

}  // namespace
