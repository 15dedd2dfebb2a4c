// Ending running copies of a program under wine64: copies of the small test
// program run from two folders under a name unique to the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/system/product_processes.h"
#include "common/log/ilog.h"
#include "scratch_folder.h"
#include "system_test_child_win.h"

namespace {

class EndProcessByNameTest : public testing::Test {
 protected:
  ~EndProcessByNameTest() override {
    // Ended and gone before the scratch folders holding their programs go.
    for (ScopedKernelHandle& process : started_) {
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), 5000);
    }
  }

  // Starts a copy of the child program (named name_) from `folder`; it sleeps
  // for a minute unless ended.
  HANDLE StartCopyIn(const ScratchFolder& folder, const std::wstring& sub_folder) {
    std::wstring target = sub_folder.empty() ? folder.Path() : folder.MakeFolder(sub_folder);
    std::wstring copy = PathJoin(target, name_);
    if (GetFileAttributesW(copy.c_str()) == INVALID_FILE_ATTRIBUTES) CopyTestChild(target, name_);
    started_.push_back(StartTestChild(copy, L"sleep 60000"));
    return started_.back().get();
  }

  static bool Runs(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

  const std::wstring name_ = UniqueTestName(L"norvik_end") + L".exe";
  ScratchFolder install_;
  ScratchFolder elsewhere_;
  std::vector<ScopedKernelHandle> started_;
};

TEST_F(EndProcessByNameTest, EndsOnlyCopiesRunningFromTheFolder) {
  HANDLE inside = StartCopyIn(install_, L"");
  HANDLE second_inside = StartCopyIn(install_, L"");
  HANDLE outside = StartCopyIn(elsewhere_, L"");
  ASSERT_TRUE(Runs(inside) && Runs(second_inside) && Runs(outside));

  EXPECT_TRUE(EndProcessByName(name_, install_.Path()));
  EXPECT_EQ(WaitForSingleObject(inside, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second_inside, 5000), WAIT_OBJECT_0) << "every copy in the folder is ended";
  EXPECT_TRUE(Runs(outside));
}

TEST_F(EndProcessByNameTest, NameAndFolderIgnoreCase) {
  HANDLE inside = StartCopyIn(install_, L"Sub Folder");
  std::wstring upper_name = name_;
  for (wchar_t& c : upper_name) c = static_cast<wchar_t>(towupper(c));
  std::wstring lower_folder = PathJoin(install_.Path(), L"sub folder");
  for (wchar_t& c : lower_folder) c = static_cast<wchar_t>(towlower(c));

  EXPECT_TRUE(EndProcessByName(upper_name, lower_folder));
  EXPECT_EQ(WaitForSingleObject(inside, 5000), WAIT_OBJECT_0);
}

TEST_F(EndProcessByNameTest, WithoutFolderEveryCopyEnds) {
  HANDLE inside = StartCopyIn(install_, L"");
  HANDLE outside = StartCopyIn(elsewhere_, L"");
  EXPECT_TRUE(EndProcessByName(name_, L""));
  EXPECT_EQ(WaitForSingleObject(inside, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(outside, 5000), WAIT_OBJECT_0);
}

TEST_F(EndProcessByNameTest, NothingRunningIsSuccess) {
  EXPECT_TRUE(EndProcessByName(name_, install_.Path()));
  EXPECT_TRUE(EndProcessByName(name_, L""));
}

}  // namespace
