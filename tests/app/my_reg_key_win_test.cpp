// The registry key wrapper against the real registry of the wine prefix, on a
// scratch key under HKCU that the fixture deletes.
#include <gtest/gtest.h>

#include <string>

#include "app/system/my_reg_key_win.h"
#include "common/text/text_convert.h"
#include "scratch_folder.h"

namespace {

// Nothing is created up front: a test that needs the key opens it with create set to true, so the
// missing-key test really starts without one.
class MyRegKeyTest : public testing::Test {
 protected:
  void TearDown() override {
    // The child goes first because RegDeleteKeyA refuses a key that still has subkeys. The results
    // are ignored, since many tests make no child and some make no key at all.
    RegDeleteKeyA(HKEY_CURRENT_USER, (path_ + "\\child").c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
  }

  const std::string path_ = "Software\\" + WideToAnsi(UniqueTestName(L"NorvikAppTest"));
};

TEST_F(MyRegKeyTest, OpenWithoutCreateFailsForAMissingKey) {
  CMyRegKey key;
  // The exact error is left open here; what counts is that the wrapper ends closed with an empty
  // SubKey, whichever way of opening failed.
  EXPECT_NE(key.Open(HKEY_CURRENT_USER, path_, false), ERROR_SUCCESS);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.SubKey(), "");
  EXPECT_NE(key.OpenWithMask(HKEY_CURRENT_USER, path_, KEY_READ), ERROR_SUCCESS);
  EXPECT_FALSE(key.IsOpen());
}

TEST_F(MyRegKeyTest, CreateThenOpenEveryWay) {
  CMyRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path_, true), ERROR_SUCCESS);
  EXPECT_TRUE(key.IsOpen());
  EXPECT_EQ(key.SubKey(), path_);
  key.Close();
  // The second Close meets a key that is already closed and must change nothing.
  key.Close();
  EXPECT_FALSE(key.IsOpen());
  // Three opens follow each other with no Close between them, so each has to cope with the key the
  // one before left open.
  EXPECT_EQ(key.Open(HKEY_CURRENT_USER, path_, false), ERROR_SUCCESS);
  EXPECT_EQ(key.OpenWithMask(HKEY_CURRENT_USER, path_, KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(key.Open64(HKEY_CURRENT_USER, path_), ERROR_SUCCESS);
  EXPECT_TRUE(key.IsOpen());
}

TEST_F(MyRegKeyTest, ValuesRoundTrip) {
  CMyRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path_, true), ERROR_SUCCESS);
  // Only the lowest bit is clear, so a value cut to fewer bits or limited to the signed range
  // would come back different.
  ASSERT_EQ(key.WriteDword("flag", 0xFFFFFFFEu), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteText("path", "C:\\Program Files\\NorvikAI\\Norvik Screen Recorder"), ERROR_SUCCESS);
  // The leading zero would end the data at once if it were handled as text, and 255 does not fit a
  // signed char.
  const unsigned char bytes[] = {0, 1, 2, 255};
  ASSERT_EQ(key.WriteBytes("blob", bytes, sizeof(bytes)), ERROR_SUCCESS);

  // Reading goes through a second wrapper opened without create, so the values must come from the
  // registry and not from the state of the writer.
  CMyRegKey reader;
  ASSERT_EQ(reader.Open(HKEY_CURRENT_USER, path_, false), ERROR_SUCCESS);
  DWORD flag = 0;
  EXPECT_EQ(reader.ReadDword("flag", &flag), ERROR_SUCCESS);
  EXPECT_EQ(flag, 0xFFFFFFFEu);
  std::string text;
  EXPECT_EQ(reader.ReadText("path", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "C:\\Program Files\\NorvikAI\\Norvik Screen Recorder");
  std::wstring wide;
  EXPECT_EQ(reader.ReadWideText("path", &wide), ERROR_SUCCESS);
  EXPECT_EQ(wide, L"C:\\Program Files\\NorvikAI\\Norvik Screen Recorder");

  // The terminator is stored with the text.
  DWORD type = 0, size = 0;
  // With no data buffer the call reports only the type and the size in bytes.
  ASSERT_EQ(RegQueryValueExA(reader.Key(), "path", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, text.size() + 1);
  unsigned char read_bytes[8] = {};
  // The size is both input and output: it still holds the length of the text from the call above
  // and must be set to the room in read_bytes first.
  size = sizeof(read_bytes);
  ASSERT_EQ(RegQueryValueExA(reader.Key(), "blob", nullptr, &type, read_bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(size, sizeof(bytes));
  // Both strings are built with a length, so the zero at the front does not end the comparison
  // early.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read_bytes), size), std::string(reinterpret_cast<const char*>(bytes), 4));
}

TEST_F(MyRegKeyTest, MissingAndMistypedValuesFail) {
  CMyRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path_, true), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteText("text", "12"), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteDword("number", 12), ERROR_SUCCESS);
  // The 7 and the "unchanged" below are markers: a failed read must leave its output alone. The
  // text "12" must not be converted to a number either, nor the number to text.
  DWORD number = 7;
  std::string text = "unchanged";
  EXPECT_NE(key.ReadDword("missing", &number), ERROR_SUCCESS);
  EXPECT_NE(key.ReadDword("text", &number), ERROR_SUCCESS);
  EXPECT_EQ(number, 7u);
  EXPECT_NE(key.ReadText("missing", &text), ERROR_SUCCESS);
  EXPECT_NE(key.ReadText("number", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "unchanged");
}

TEST_F(MyRegKeyTest, TextsBeyondTheBufferFail) {
  CMyRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path_, true), ERROR_SUCCESS);
  const std::string fits(199, 'a');  // 200 bytes with the terminator
  // One character more makes 201 bytes with the terminator, one past the limit, and the read must
  // report ERROR_MORE_DATA instead of returning a shortened text.
  const std::string too_long(200, 'b');
  ASSERT_EQ(key.WriteText("fits", fits), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteText("long", too_long), ERROR_SUCCESS);
  std::string text;
  EXPECT_EQ(key.ReadText("fits", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, fits);
  EXPECT_EQ(key.ReadText("long", &text), ERROR_MORE_DATA);
  std::wstring wide;
  // The wide limit counts characters, not bytes: 199 and a terminator fit although they take 400
  // bytes as UTF-16.
  EXPECT_EQ(key.ReadWideText("fits", &wide), ERROR_SUCCESS);
  EXPECT_EQ(wide, std::wstring(199, L'a'));
  EXPECT_EQ(key.ReadWideText("long", &wide), ERROR_MORE_DATA);
}

// A path outside the ANSI code page survives the wide read.
TEST_F(MyRegKeyTest, WideTextKeepsCharactersOutsideTheAnsiCodePage) {
  CMyRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path_, true), ERROR_SUCCESS);
  const std::wstring folder = L"D:\\\u65e5\u672c\\Zo\u00eb \u2013 Recorder";
  // Written with the system call because the text functions of the wrapper take narrow strings.
  // The size is in bytes and includes the terminator, hence the plus one before the
  // multiplication.
  ASSERT_EQ(RegSetValueExW(key.Key(), L"wide", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  std::wstring read;
  EXPECT_EQ(key.ReadWideText("wide", &read), ERROR_SUCCESS);
  EXPECT_EQ(read, folder);
}

TEST_F(MyRegKeyTest, ClosedKeyRefusesEverything) {
  // Never opened, so this also checks that a new wrapper starts out closed. The error is the same
  // for reading, writing and deleting.
  CMyRegKey key;
  DWORD number = 0;
  std::string text;
  std::wstring wide;
  EXPECT_EQ(key.ReadDword("x", &number), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.ReadText("x", &text), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.ReadWideText("x", &wide), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.WriteDword("x", 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.WriteText("x", "y"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.WriteBytes("x", "y", 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key.DeleteSubKey("x"), ERROR_INVALID_HANDLE);
}

TEST_F(MyRegKeyTest, DeleteSubKey) {
  CMyRegKey child;
  ASSERT_EQ(child.Open(HKEY_CURRENT_USER, path_ + "\\child", true), ERROR_SUCCESS);
  child.Close();
  CMyRegKey parent;
  // Opens without create although only the child was created: the registry makes missing parent
  // keys along with it.
  ASSERT_EQ(parent.Open(HKEY_CURRENT_USER, path_, false), ERROR_SUCCESS);
  EXPECT_EQ(parent.DeleteSubKey("child"), ERROR_SUCCESS);
  EXPECT_NE(child.Open(HKEY_CURRENT_USER, path_ + "\\child", false), ERROR_SUCCESS);
}

// A failed open drops the key held before, so no later read reaches it.
TEST_F(MyRegKeyTest, FailedOpenLeavesTheWrapperClosed) {
  CMyRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path_, true), ERROR_SUCCESS);
  // The first open succeeded, so the wrapper holds a valid key when this one fails.
  EXPECT_NE(key.Open(HKEY_CURRENT_USER, path_ + "\\missing", false), ERROR_SUCCESS);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.SubKey(), "");
}

}  // namespace
