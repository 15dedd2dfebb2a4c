/*
 * Checks how a folder and a name become one path, in wide and narrow strings, with a separator
 * given by the caller or taken from the platform. A single table drives both character types, and
 * the later tests cover the slash, the platform separator and the length limit. The tests share no
 * changing state, so their order does not matter.
 */
#include "common/system/path_join.h"

#include <gtest/gtest.h>

#include "common/system/known_folders.h"

namespace {

struct JoinCase {
  const wchar_t* folder;
  const wchar_t* name;
  const wchar_t* joined;
};

// With the Windows separator.
const JoinCase kBackslashCases[] = {
    {L"C:\\A", L"b.exe", L"C:\\A\\b.exe"},
    {L"C:\\A\\", L"b.exe", L"C:\\A\\b.exe"},
    {L"C:\\A", L"\\b.exe", L"C:\\A\\b.exe"},
    {L"C:\\A\\\\", L"\\\\b.exe", L"C:\\A\\b.exe"},
    {L"C:\\A", L"sub\\b.exe", L"C:\\A\\sub\\b.exe"},
    {L"C:\\", L"b.exe", L"C:\\b.exe"},
    {L"\\", L"b.exe", L"\\b.exe"},
    {L"\\\\server\\share", L"b.exe", L"\\\\server\\share\\b.exe"},
    {L"", L"b.exe", L"b.exe"},
    {L"", L"\\b.exe", L"b.exe"},
    {L"C:\\A", L"", L"C:\\A"},
    {L"C:\\A\\", L"", L"C:\\A\\"},
    {L"C:\\A", L"\\", L"C:\\A"},
    {L"", L"", L""},
    {L"C:\\A", L"..\\b", L"C:\\A\\..\\b"},  // dot parts are kept
    {L"C:\\A/", L"b", L"C:\\A/\\b"},        // only the platform separator counts
};

TEST(PathJoinTest, WindowsSeparatorTable) {
  for (const JoinCase& c : kBackslashCases) {
    EXPECT_EQ(PathJoinWith(c.folder, c.name, L'\\'), c.joined) << c.folder << L" + " << c.name;
    // The cases are plain ASCII, so copying each wchar_t into a char keeps its value and one row
    // can check both overloads.
    std::wstring folder = c.folder, name = c.name, joined = c.joined;
    EXPECT_EQ(PathJoinWith(std::string(folder.begin(), folder.end()), std::string(name.begin(), name.end()), '\\'),
              std::string(joined.begin(), joined.end()));
  }
}

TEST(PathJoinTest, SlashSeparator) {
  EXPECT_EQ(PathJoinWith(std::string("/home/u/"), "/Documents", '/'), "/home/u/Documents");
  EXPECT_EQ(PathJoinWith(std::string("/"), "tmp", '/'), "/tmp");
}

TEST(PathJoinTest, PlatformSeparator) {
  // The expected text is built from PathSeparator(), so the test holds whichever separator the
  // platform has.
  const std::wstring sep(1, PathSeparator());
  EXPECT_EQ(PathJoin(L"dir" + sep, sep + L"file"), L"dir" + sep + L"file");
  EXPECT_EQ(PathJoin(std::string("dir"), std::string("file")),
            std::string("dir") + static_cast<char>(PathSeparator()) + "file");
}

// 259 characters fit (MAX_PATH less its terminator); 260 do not.
TEST(PathJoinTest, TooLongGivesEmpty) {
  const std::wstring folder(250, L'f');
  EXPECT_EQ(PathJoinWith(folder, std::wstring(8, L'n'), L'\\').size(), 259u);
  EXPECT_EQ(PathJoinWith(folder, std::wstring(9, L'n'), L'\\'), L"");
  // The limit also holds when nothing is appended: a folder of 300 characters with an empty name
  // gives an empty string.
  EXPECT_EQ(PathJoinWith(std::string(300, 'f'), std::string(), '\\'), "");
  EXPECT_EQ(PathJoinWith(std::string(250, 'f'), std::string(9, 'n'), '\\'), "");
  // The joined length counts, not the input: 251 + 9 = 260 characters go in, but the two
  // separators become one, which leaves 259.
  EXPECT_EQ(PathJoinWith(std::string(250, 'f') + "\\", "\\" + std::string(8, 'n'), '\\').size(), 259u);
}

}  // namespace
