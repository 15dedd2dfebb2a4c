// The matching and attempt rules for ending running copies of the product.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/system/product_processes.h"

namespace {

// Checks the decisions behind ending running copies without starting or ending a process. Names
// are compared whole and without regard to case, an image is matched by searching its path for the
// folder text, and the retry loop receives its ending step as a callback, which lets counters take
// the place of processes.
TEST(ProductProcessesTest, ExecutableNamesIgnoreCase) {
  EXPECT_TRUE(IsSameExecutableName(L"Norvik Screen Recorder.exe", L"NORVIK SCREEN RECORDER.EXE"));
  EXPECT_FALSE(IsSameExecutableName(L"Norvik Screen Recorder.exe", L"Norvik Screen Recorder64.exe"));
  EXPECT_FALSE(IsSameExecutableName(L"a.exe", L"a.ex"));
}

struct FolderCase {
  const wchar_t* image;
  const wchar_t* folder;
  bool inside;
};

class ImageIsInFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(ImageIsInFolderTest, ContainsTheFolderText) {
  // An empty folder text is contained in every path, so it puts no restriction on the image.
  EXPECT_EQ(ImageIsInFolder(GetParam().image, GetParam().folder), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageIsInFolderTest,
    testing::Values(
        FolderCase{L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder\\app.exe",
                   L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder", true},
        FolderCase{L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder\\app.exe",
                   L"c:\\program files\\norvikai\\norvik screen recorder", true},
        FolderCase{L"D:\\Portable\\Norvik\\app.exe", L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder", false},
        FolderCase{L"C:\\Program Files\\NorvikAI\\app.exe", L"", true}));

TEST(EndProcessesNamedTest, TriesEachNameUpToThreeTimesInOrder) {
  std::map<std::wstring, int> failures_before_success = {{L"a.exe", 0}, {L"b.exe", 2}, {L"c.exe", 99}};
  std::vector<std::wstring> calls;
  EndProcessesNamed({L"a.exe", L"b.exe", L"c.exe"}, [&](const std::wstring& name) {
    calls.push_back(name);
    // The count is tested before it drops: "b.exe" starts at 2, fails at 2 and 1, and succeeds at
    // 0 on its third call. "c.exe" is given up after three failures, and a success ends the
    // attempts for that name.
    return failures_before_success[name]-- <= 0;
  });
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"a.exe", L"b.exe", L"b.exe", L"b.exe", L"c.exe", L"c.exe",
                                              L"c.exe"}));
}

}  // namespace
