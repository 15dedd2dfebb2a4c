// The hold on a real Windows file under wine64: while it lasts no other
// handle or process may write, delete, rename or replace the file, and the
// system can still start it as a program; once released all of that works.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/system/held_file.h"
#include "app/system/shell_launch_win.h"
#include "scratch_folder.h"
#include "system_test_child_win.h"

namespace {

class HeldFileWinTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = CopyTestChild(folder_.Path(), L"installer.exe");
    other_ = CopyTestChild(folder_.Path(), L"other.exe");
    ASSERT_EQ(held_.Hold(program_), 0);
  }

  ScratchFolder folder_;
  std::wstring program_;
  std::wstring other_;
  HeldFile held_;
};

struct Attempt {
  const char* name;
  bool (*run)(const std::wstring& held, const std::wstring& other, const std::wstring& folder);
};

bool OpenForWriting(const std::wstring& held, const std::wstring&, const std::wstring&) {
  ScopedKernelHandle file(CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  return file.valid();
}
bool OpenForDeleting(const std::wstring& held, const std::wstring&, const std::wstring&) {
  ScopedKernelHandle file(CreateFileW(held.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  return file.valid();
}
bool Delete(const std::wstring& held, const std::wstring&, const std::wstring&) {
  return DeleteFileW(held.c_str()) != FALSE;
}
bool RenameAway(const std::wstring& held, const std::wstring&, const std::wstring& folder) {
  return MoveFileExW(held.c_str(), PathJoin(folder, L"aside.exe").c_str(), 0) != FALSE;
}
bool CopyOver(const std::wstring& held, const std::wstring& other, const std::wstring&) {
  return CopyFileW(other.c_str(), held.c_str(), FALSE) != FALSE;
}
bool MoveOver(const std::wstring& held, const std::wstring& other, const std::wstring&) {
  return MoveFileExW(other.c_str(), held.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}
bool ReplaceThroughReplaceFile(const std::wstring& held, const std::wstring& other, const std::wstring&) {
  return ::ReplaceFileW(held.c_str(), other.c_str(), nullptr, 0, nullptr, nullptr) != FALSE;
}
// Another process of the same user, as a script would do it.
bool CommandCopyOver(const std::wstring& held, const std::wstring& other, const std::wstring&) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
  ScopedKernelHandle copy = StartTestChild(cmd, L"/c copy /y \"" + other + L"\" \"" + held + L"\"");
  return copy.valid() && ExitCodeWithin(copy.get(), 30000) == 0;
}

class HeldFileRefusesTest : public HeldFileWinTest, public testing::WithParamInterface<Attempt> {};

TEST_P(HeldFileRefusesTest, WhileHeldAndAfterRelease) {
  const Attempt& attempt = GetParam();
  EXPECT_FALSE(attempt.run(program_, other_, folder_.Path())) << attempt.name << " succeeded on a held file";
  const std::optional<std::string> digest = Md5TextOfHeldFile(held_);
  EXPECT_EQ(digest, Md5TextOfHeldFile(held_));
  HeldFile fresh;
  ASSERT_EQ(fresh.Hold(program_), 0) << "the file is still there under its name";
  EXPECT_EQ(Md5TextOfHeldFile(fresh), digest) << "and holds the same bytes";
  fresh.Release();
  // The same attempt works once the hold has ended: the hold was what refused it.
  held_.Release();
  EXPECT_TRUE(attempt.run(program_, other_, folder_.Path())) << attempt.name << " failed without a hold";
}

INSTANTIATE_TEST_SUITE_P(Attempts, HeldFileRefusesTest,
                         testing::Values(Attempt{"OpenForWriting", &OpenForWriting},
                                         Attempt{"OpenForDeleting", &OpenForDeleting}, Attempt{"Delete", &Delete},
                                         Attempt{"RenameAway", &RenameAway}, Attempt{"CopyOver", &CopyOver},
                                         Attempt{"MoveOver", &MoveOver}, Attempt{"ReplaceFile", &ReplaceThroughReplaceFile},
                                         Attempt{"CommandCopyOver", &CommandCopyOver}),
                         [](const testing::TestParamInfo<Attempt>& info) { return std::string(info.param.name); });

// Starting an image asks for read and execute access, which the hold's read
// sharing grants: the held installer runs, directly and through the shell's
// elevated start.
TEST_F(HeldFileWinTest, HeldProgramStillStarts) {
  ScopedKernelHandle direct = StartTestChild(program_, L"exit 7");
  ASSERT_TRUE(direct.valid());
  EXPECT_EQ(ExitCodeWithin(direct.get(), 30000), 7);

  ElevatedRun run = RunElevated(program_, L"exit 9", SW_HIDE);
  ASSERT_TRUE(run.started) << "error " << run.last_error;
  ASSERT_TRUE(run.process.valid());
  EXPECT_EQ(ExitCodeWithin(run.process.get(), 30000), 9);
  EXPECT_TRUE(held_.IsHeld());
  EXPECT_FALSE(DeleteFileW(program_.c_str())) << "starting the program ended the hold";
}

// A file that another handle may already write cannot be held: its bytes
// could change after the check.
TEST_F(HeldFileWinTest, FileOpenForWritingElsewhereCannotBeHeld) {
  held_.Release();
  ScopedKernelHandle writer(CreateFileW(program_.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(writer.valid());
  HeldFile held;
  EXPECT_EQ(held.Hold(program_), static_cast<int>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(held.IsHeld());
}

}  // namespace
