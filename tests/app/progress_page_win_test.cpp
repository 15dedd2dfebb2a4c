// The installer channel's progress page on real named file mappings: the
// parent creates it, another process (or a second object in this one) opens
// it by name and writes, the parent reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/system/progress_page_win.h"
#include "common/log/ilog.h"
#include "scratch_folder.h"
#include "system_test_child_win.h"

namespace {

class ProgressPageTest : public testing::Test {
 protected:
  void SetUp() override {
    ILog::Instance().SetHook([this](const char* message) {
      if (std::string(message).find("Shared Memory") != std::string::npos) lines_.push_back(message);
      return 1;
    });
  }
  void TearDown() override { ILog::Instance().SetHook(nullptr); }

  const std::wstring name_ = UniqueTestName(L"NorvikProgressPage");
  std::vector<std::string> lines_;
};

TEST_F(ProgressPageTest, ChildProcessWritesParentReads) {
  ProgressPage parent;
  ASSERT_TRUE(parent.Create(name_));
  EXPECT_EQ(parent.ReadText(), "") << "a new page is zero-filled";

  ScopedKernelHandle child = StartTestChild(TestChildPath(), L"write-page " + name_ + L" pos:537");
  ASSERT_TRUE(child.valid());
  ASSERT_EQ(ExitCodeWithin(child.get(), 30000), 0);
  EXPECT_EQ(parent.ReadText(), "pos:537");
}

// The product's installer opens the page by the name on its command line,
// without a namespace prefix: that name must reach the page the parent made.
TEST_F(ProgressPageTest, InstallerOpensThePageByItsPlainName) {
  ProgressPage parent;
  ASSERT_TRUE(parent.Create(name_));
  ScopedKernelHandle child = StartTestChild(TestChildPath(), L"write-bare-page " + name_ + L" pos:537");
  ASSERT_TRUE(child.valid());
  ASSERT_EQ(ExitCodeWithin(child.get(), 30000), 0) << "the installer's open did not find the page";
  EXPECT_EQ(parent.ReadText(), "pos:537");
}

// A mapping of that name made by someone else first (a program squatting
// the name, to feed the window its own progress) is never adopted: Create
// fails as for any failed create, and the squatter's page is left as it is.
TEST_F(ProgressPageTest, MappingThatAlreadyExistsIsNeverAdopted) {
  for (const std::wstring& prefix : {std::wstring(), std::wstring(L"Local\\")}) {
    SCOPED_TRACE(WideToUtf8(prefix.empty() ? L"plain name" : prefix));
    lines_.clear();
    const std::wstring name = UniqueTestName(L"NorvikSquatted");
    ScopedKernelHandle squatter(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, (prefix + name).c_str()));
    ASSERT_TRUE(squatter.valid());
    ScopedMappedView view(MapViewOfFile(squatter.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_TRUE(view.valid());
    std::memcpy(view.get(), "pos:999", 8);

    ProgressPage page;
    EXPECT_FALSE(page.Create(name));
    EXPECT_FALSE(page.IsOpen());
    EXPECT_EQ(page.ReadText(), "");
    EXPECT_STREQ(static_cast<const char*>(view.get()), "pos:999") << "the squatter's page was zero-filled";
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "Create Shared Memory fail! " + std::to_string(ERROR_ALREADY_EXISTS) + " \n");
  }
}

TEST_F(ProgressPageTest, SecondOpenInTheSameProcess) {
  ProgressPage parent;
  ASSERT_TRUE(parent.Create(name_));
  ProgressPage child;
  ASSERT_TRUE(child.OpenParent(name_));
  ASSERT_TRUE(child.WriteText("pos:537"));
  EXPECT_EQ(parent.ReadText(), "pos:537");
  // A shorter text later ends at its own terminator.
  ASSERT_TRUE(child.WriteText("pos:9"));
  EXPECT_EQ(parent.ReadText(), "pos:9");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "Create Shared Memory fail! -- " + WideToAnsi(name_) + " \n");
}

TEST_F(ProgressPageTest, CreateTwiceFailsAndKeepsThePage) {
  ProgressPage page;
  ASSERT_TRUE(page.Create(name_));
  ASSERT_TRUE(page.WriteText("pos:100"));
  EXPECT_FALSE(page.Create(name_));
  EXPECT_FALSE(page.Create(name_ + L"_other"));
  EXPECT_EQ(page.ReadText(), "pos:100") << "a refused Create must not zero-fill the page it holds";
}

TEST_F(ProgressPageTest, OpenWithoutParentFailsWithItsLogLines) {
  ProgressPage child;
  EXPECT_FALSE(child.OpenParent(name_));
  EXPECT_FALSE(child.IsOpen());
  EXPECT_EQ(child.ReadText(), "");
  EXPECT_FALSE(child.WriteText("pos:1"));
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], "Create Shared Memory fail! -- " + WideToAnsi(name_) + " \n");
  EXPECT_EQ(lines_[1], "Create Shared Memory fail! ---1 " + std::to_string(ERROR_FILE_NOT_FOUND) + " \n");
}

TEST_F(ProgressPageTest, TextWithoutTerminatorIsCutAtThePageEnd) {
  ProgressPage parent;
  ASSERT_TRUE(parent.Create(name_));
  ProgressPage child;
  ASSERT_TRUE(child.OpenParent(name_));
  ASSERT_TRUE(child.WriteText(std::string(5000, 'x')));
  EXPECT_EQ(parent.ReadText(), std::string(ProgressPage::kMaxTextLength, 'x'));
}

TEST_F(ProgressPageTest, CloseIsIdempotentAndAllowsANewPage) {
  ProgressPage page;
  ASSERT_TRUE(page.Create(name_));
  page.Close();
  page.Close();
  EXPECT_FALSE(page.IsOpen());
  EXPECT_EQ(page.ReadText(), "");
  ASSERT_TRUE(page.Create(name_));
  EXPECT_TRUE(page.IsOpen());
}

// Once every holder has closed it, the name is gone: nothing leaks.
TEST_F(ProgressPageTest, DestructorReleasesTheMapping) {
  {
    ProgressPage page;
    ASSERT_TRUE(page.Create(name_));
  }
  ProgressPage child;
  EXPECT_FALSE(child.OpenParent(name_));
}

}  // namespace
