// The traces of earlier runs in the user's folders, on real scratch folders.
#include <gtest/gtest.h>

#include "app/system/folder_marks.h"
#include "scratch_folder.h"

namespace {

// Tests two questions about a product folder below a known folder, which follow different rules.
// The application-data mark needs a file lying directly in the product folder, while the documents
// mark is given by the product folder itself, except when its whole content is Log/install.log.
// The fixture starts with an empty root_ in the place of the known folder, and the tests add
// entries to it step by step.
const std::wstring kRelative = JoinParts({L"NorvikAI", L"Norvik Screen Recorder"});

class FolderMarksTest : public testing::Test {
 protected:
  std::wstring InProduct(const std::wstring& relative) const { return JoinParts({kRelative, relative}); }

  ScratchFolder root_;
};

TEST_F(FolderMarksTest, NoProductFolderNoMarks) {
  EXPECT_FALSE(HasAppDataMark(root_.Path(), kRelative));
  EXPECT_FALSE(HasDocumentsMark(root_.Path(), kRelative));
}

TEST_F(FolderMarksTest, MissingKnownFolderNoMarks) {
  // An empty base path and one that does not exist must both answer false rather than fail.
  EXPECT_FALSE(HasAppDataMark(L"", kRelative));
  EXPECT_FALSE(HasDocumentsMark(L"", kRelative));
  std::wstring missing = PathJoin(root_.Path(), L"missing");
  EXPECT_FALSE(HasAppDataMark(missing, kRelative));
  EXPECT_FALSE(HasDocumentsMark(missing, kRelative));
}

TEST_F(FolderMarksTest, AppDataNeedsAFileDirectlyInside) {
  root_.MakeFolder(kRelative);
  EXPECT_FALSE(HasAppDataMark(root_.Path(), kRelative));
  root_.MakeFile(InProduct(JoinParts({L"sub", L"deep.dat"})));
  EXPECT_FALSE(HasAppDataMark(root_.Path(), kRelative)) << "files in sub-folders do not count";
  root_.MakeFile(InProduct(L"settings.ini"));
  EXPECT_TRUE(HasAppDataMark(root_.Path(), kRelative));
}

TEST_F(FolderMarksTest, EmptyDocumentsProductFolderIsAMark) {
  root_.MakeFolder(kRelative);
  EXPECT_TRUE(HasDocumentsMark(root_.Path(), kRelative));
}

TEST_F(FolderMarksTest, OnlyTheSetupLogIsNoMark) {
  root_.MakeFile(InProduct(JoinParts({L"Log", L"install.log"})));
  EXPECT_FALSE(HasDocumentsMark(root_.Path(), kRelative));
}

// In the cases used here exactly one of file and folder is filled; the empty one is skipped when
// the entries are made.
struct ExtraEntryCase {
  const char* what;
  std::wstring file;  // a file besides Log/install.log; empty for a folder case
  std::wstring folder;
};

class DocumentsExtraEntryTest : public FolderMarksTest, public testing::WithParamInterface<ExtraEntryCase> {};

TEST_P(DocumentsExtraEntryTest, AnythingBesidesTheSetupLogIsAMark) {
  // Starts from the one content that gives no mark, so the extra entry alone turns the answer to
  // true.
  root_.MakeFile(InProduct(JoinParts({L"Log", L"install.log"})));
  if (!GetParam().file.empty()) root_.MakeFile(InProduct(GetParam().file));
  if (!GetParam().folder.empty()) root_.MakeFolder(InProduct(GetParam().folder));
  EXPECT_TRUE(HasDocumentsMark(root_.Path(), kRelative)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DocumentsExtraEntryTest,
    testing::Values(ExtraEntryCase{"second log file", JoinParts({L"Log", L"installEx.log"}), L""},
                    ExtraEntryCase{"folder in Log", L"", JoinParts({L"Log", L"old"})},
                    ExtraEntryCase{"file beside Log", L"readme.txt", L""},
                    ExtraEntryCase{"folder beside Log", L"", L"Cache"}));

TEST_F(FolderMarksTest, LogFolderWithoutTheLogIsAMark) {
  root_.MakeFolder(InProduct(L"Log"));
  EXPECT_TRUE(HasDocumentsMark(root_.Path(), kRelative));
  // Log now holds exactly one file, as in the no-mark case, so the name install.log matters and
  // not the count.
  root_.MakeFile(InProduct(JoinParts({L"Log", L"other.log"})));
  EXPECT_TRUE(HasDocumentsMark(root_.Path(), kRelative));
}

TEST_F(FolderMarksTest, LogAsAFileIsAMark) {
  // Here Log exists but is not a folder, so the name alone does not make the exception apply.
  root_.MakeFile(InProduct(L"Log"));
  EXPECT_TRUE(HasDocumentsMark(root_.Path(), kRelative));
}

}  // namespace
