// An archive entry never lands outside the destination folder, whatever its
// name or a link before it says. The archives are made the way an attacker
// would: names stored with "..", absolute names (with a drive letter on
// Windows), and links pointing out followed by a file "through" the link.
#include "archive_fixture.h"

namespace {

// Layout: <root>/work/maker (where archives are made), <root>/work/dest
// (where they are extracted) and <root>/outside (where an escape would land).
class EscapeTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    fs::create_directories(Path("work/maker"));
    fs::create_directories(Path("work/dest"));
    fs::create_directories(Path("outside"));
  }

  // Extracts and returns what appeared outside the destination.
  std::map<std::string, std::string> ExtractAndLookOutside() {
    C7ZOperator op;
    std::string error;
    ExtractFromFile(op, Wide(Path("evil.7z")), Wide(Path("work/dest")), nullptr, &error);
    return Tree(Path("outside"));
  }

  // Makes a link "d" to `target` in the archive, then a file "d/escaped.txt".
  // False when this system cannot make links (Windows without the right).
  bool MakeLinkArchive(const fs::path& target) {
    std::error_code error;
    fs::create_directory_symlink(target, Path("work/maker/d"), error);
    if (error) return false;
    if (SevenZip({L"a", L"-snl", Wide(Path("evil.7z")), L"d"}, Path("work/maker")) != 0) return false;
    fs::remove(Path("work/maker/d"));
    WriteText(Path("work/maker/d/escaped.txt"), "through the link");
    return SevenZip({L"a", Wide(Path("evil.7z")), L"d/escaped.txt"}, Path("work/maker")) == 0;
  }
};

TEST_F(EscapeTest, NameWithParentFolders) {
  // Stored as "../../outside/escaped.txt": from work/dest that is <root>/outside.
  WriteText(Path("outside/escaped.txt"), "up and out");
  ASSERT_EQ(SevenZip({L"a", L"-spf", Wide(Path("evil.7z")), L"../../outside/escaped.txt"}, Path("work/maker")), 0);
  fs::remove(Path("outside/escaped.txt"));
  EXPECT_TRUE(ExtractAndLookOutside().empty());
  // 7-Zip drops the ".." parts and keeps the file inside.
  EXPECT_EQ(Tree(Path("work/dest")).size(), 1u);
}

TEST_F(EscapeTest, AbsoluteName) {
  // Stored with its full path: "/tmp/..." here, "C:/users/..." with the drive
  // on Windows. Uncompressed headers show the name as stored (UTF-16LE, '/'
  // between the parts).
  WriteText(Path("outside/escaped.txt"), "absolute");
  std::wstring full = Path("outside/escaped.txt").make_preferred().wstring();
  ASSERT_EQ(SevenZip({L"a", L"-spf", L"-mhc=off", Wide(Path("evil.7z")), full}), 0);
  std::string stored;
  for (wchar_t c : Path("outside/escaped.txt").generic_wstring()) {
    stored += {static_cast<char>(c & 0xff), static_cast<char>((c >> 8) & 0xff)};
  }
  ASSERT_NE(ReadText(Path("evil.7z")).find(stored), std::string::npos) << "the name was not stored whole";
  fs::remove(Path("outside/escaped.txt"));
  EXPECT_TRUE(ExtractAndLookOutside().empty());
  EXPECT_EQ(Tree(Path("work/dest")).size(), 1u);
}

TEST_F(EscapeTest, AbsoluteLinkThenFileThroughIt) {
  if (!MakeLinkArchive(Path("outside"))) GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(ExtractAndLookOutside().empty());
}

TEST_F(EscapeTest, RelativeLinkThenFileThroughIt) {
  if (!MakeLinkArchive(fs::path("..") / ".." / "outside")) GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(ExtractAndLookOutside().empty());
}

}  // namespace
