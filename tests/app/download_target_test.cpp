// The download target's file name, folder and limits.
#include <gtest/gtest.h>

#include <string>

#include "app/install/download_target.h"
#include "app/system/setup_folders.h"
#include "scratch_folder.h"

namespace {

// Checks how the download path is put together: the Downloads folder is found beside Documents,
// then the product's relative folder and the file name are added. The result is either usable,
// with folder and path set, or refused with an empty path. Paths are built with JoinParts, so the
// expected values follow the separator of the platform.
const std::wstring kRelative = JoinParts({L"NorvikAI", L"Norvik Screen Recorder"});

TEST(DownloadFileNameTest, CarriesTheVersionWhenThereIsOne) {
  EXPECT_EQ(DownloadFileName(L"Norvik Screen Recorder", "1.0.0.2"), L"Norvik Screen Recorder(1.0.0.2).exe");
  EXPECT_EQ(DownloadFileName(L"Norvik Screen Recorder", ""), L"Norvik Screen Recorder.exe");
}

TEST(DownloadsFolderTest, IsBesideDocuments) {
  const std::wstring user = JoinParts({TempFolder(), L"user"});
  // A separator at the end of Documents must not change its parent, so this line and the next
  // expect the same folder.
  EXPECT_EQ(DownloadsFolderFor(JoinParts({user, L"Documents"}), L"", L""), JoinParts({user, L"Downloads"}));
  EXPECT_EQ(DownloadsFolderFor(JoinParts({user, L"Documents"}) + PathSeparator(), L"", L""), JoinParts({user, L"Downloads"}));
  EXPECT_EQ(DownloadsFolderFor(L"", L"", L""), L"");
  EXPECT_EQ(DownloadsFolderFor(L"Documents", L"", L""), L"") << "no parent: unknown, never the working folder";
}

TEST(DownloadTargetTest, ProductFoldersUnderDownloads) {
  const std::wstring user = JoinParts({TempFolder(), L"user"});
  DownloadTarget target =
      DownloadTargetFor(JoinParts({user, L"Documents"}), kRelative, L"Norvik Screen Recorder(1.0.0.2).exe");
  ASSERT_TRUE(target.Usable()) << target.problem;
  EXPECT_EQ(target.folder, JoinParts({user, L"Downloads", kRelative}));
  EXPECT_EQ(target.path, JoinParts({user, L"Downloads", kRelative, L"Norvik Screen Recorder(1.0.0.2).exe"}));
}

TEST(DownloadTargetTest, ExactlyTheLimitIsAcceptedOneMoreIsRefused) {
  const std::wstring documents = JoinParts({TempFolder(), L"u", L"Documents"});
  const std::wstring folder = JoinParts({TempFolder(), L"u", L"Downloads", kRelative});
  const size_t name_room = kMaxDownloadTargetLength - folder.size() - 1;  // one separator
  // The 4 is the length of ".exe". With a limit of 259 and a folder of 80 characters, name_room is
  // 178, the name is 174 letters plus ".exe", and 80 + 1 + 178 gives 259 exactly.
  const std::wstring fits = std::wstring(name_room - 4, L'n') + L".exe";
  DownloadTarget at_limit = DownloadTargetFor(documents, kRelative, fits);
  ASSERT_TRUE(at_limit.Usable()) << at_limit.problem;
  EXPECT_EQ(at_limit.path.size(), kMaxDownloadTargetLength);

  // One more letter in front takes the path one character over the limit.
  DownloadTarget too_long = DownloadTargetFor(documents, kRelative, L"n" + fits);
  EXPECT_FALSE(too_long.Usable());
  EXPECT_EQ(too_long.problem, "the path is longer than 259 characters");
  EXPECT_TRUE(too_long.path.empty()) << "never a path cut short";
}

// Profile folders named in letters no single ANSI code page holds: the
// target is carried as wide text, and its limit counts characters, not the
// bytes of some narrow form.
const std::wstring kWideUser = L"\u041f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u0442\u0435\u043b\u044c \u7528\u6237";

TEST(DownloadTargetTest, UserFolderOutsideTheAnsiCodePageIsUsable) {
  const std::wstring user = JoinParts({TempFolder(), kWideUser});
  DownloadTarget target = DownloadTargetFor(JoinParts({user, L"Documents"}), kRelative, L"a.exe");
  ASSERT_TRUE(target.Usable()) << target.problem;
  EXPECT_EQ(target.path, JoinParts({user, L"Downloads", kRelative, L"a.exe"}));
}

TEST(DownloadTargetTest, TheLimitCountsCharactersOfAWidePath) {
  // kWideUser has 15 characters but 31 bytes in UTF-8. With three copies here and one in the file
  // name, a path exactly at the limit is 64 bytes longer in UTF-8, so a limit counted in bytes
  // would refuse it.
  const std::wstring user = JoinParts({TempFolder(), kWideUser + kWideUser + kWideUser});
  const std::wstring folder = JoinParts({user, L"Downloads", kRelative});
  const std::wstring name = kWideUser + L".exe";
  const size_t room = kMaxDownloadTargetLength - folder.size() - 1;  // one separator
  // Keeps the unsigned room - name.size() below from wrapping when the temporary folder has a long
  // path.
  ASSERT_GT(room, name.size());
  // Pads in front of the name, so the wide letters and the extension stay whole.
  const std::wstring fits = std::wstring(room - name.size(), L'n') + name;
  DownloadTarget at_limit = DownloadTargetFor(JoinParts({user, L"Documents"}), kRelative, fits);
  ASSERT_TRUE(at_limit.Usable()) << at_limit.problem;
  EXPECT_EQ(at_limit.path.size(), kMaxDownloadTargetLength);
  EXPECT_FALSE(DownloadTargetFor(JoinParts({user, L"Documents"}), kRelative, L"n" + fits).Usable());
}

// An empty Documents path gives no Downloads folder, and the target must then be refused, not
// built from the relative part alone.
TEST(DownloadTargetTest, UnknownDocumentsFolderIsRefused) {
  DownloadTarget target = DownloadTargetFor(L"", kRelative, L"a.exe");
  EXPECT_FALSE(target.Usable());
  EXPECT_TRUE(target.path.empty());
}

}  // namespace
