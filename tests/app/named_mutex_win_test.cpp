// The download engine's file mutex is a system mutex that any program of the
// session can take by name. Another process that takes it and keeps it makes
// a wait run out after its limit instead of stalling it for good; once that
// process has gone, the mutex is taken again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/system/auto_mutex.h"
#include "scratch_folder.h"
#include "system_test_child_win.h"

namespace {

TEST(NamedMutexWinTest, AnotherProcessKeepingTheMutexMakesTheWaitRunOut) {
  ScratchFolder folder;
  const std::wstring name = UniqueTestName(L"NorvikKeptMutex");
  const std::wstring ready = PathJoin(folder.Path(), L"held.txt");
  ScopedKernelHandle child = StartTestChild(TestChildPath(), L"hold-mutex " + name + L" 60000 \"" + ready + L"\"");
  ASSERT_TRUE(child.valid());
  bool held = false;
  for (int i = 0; i < 300 && !held; ++i) {
    held = std::filesystem::exists(FsPath(ready));
    if (!held) Sleep(100);
  }
  ASSERT_TRUE(held) << "the child did not take the mutex";

  NamedMutex mutex(name, std::chrono::milliseconds(200));
  ASSERT_TRUE(mutex.valid());
  {
    AutoMutex wait(mutex);
    EXPECT_FALSE(wait.held());
    EXPECT_TRUE(wait.timed_out());
  }
  // The holder ends without letting go: the mutex is abandoned, and the next
  // wait takes it.
  TerminateProcess(child.get(), 0);
  WaitForSingleObject(child.get(), 10000);
  AutoMutex after(mutex);
  EXPECT_TRUE(after.held());
}

}  // namespace
