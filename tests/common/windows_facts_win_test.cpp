// The Windows facts and the named mutex against the real system (wine64 in
// the Windows test runs).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/system/auto_mutex.h"
#include "common/system/win_handles.h"
#include "common/system/windows_facts.h"

namespace {

TEST(WindowsFactsWinTest, SixtyFourBitSystem) {
  EXPECT_EQ(NativeProcessorArchitecture(), kArchitectureAmd64);
  EXPECT_TRUE(Is64BitWindows());
}

TEST(WindowsFactsWinTest, VersionFactsAgree) {
  uint32_t major = 0, minor = 0, build = 0;
  GetWindowsVersionNumbers(&major, &minor, &build);
  EXPECT_GE(major, 6u);
  EXPECT_LE(build, 0xFFFFu);
  EXPECT_EQ(GetWindowsVersionName(), WindowsVersionNameFor(major, minor, build));
  EXPECT_EQ(IsWindows7OrLater(), IsWindows7OrLaterVersion(major, minor));
  EXPECT_TRUE(IsWindows7OrLater());

  OsVersionFacts facts;
  ASSERT_TRUE(ReadOsVersionFacts(&facts));
  EXPECT_EQ(facts.platform_id, 2u);
  EXPECT_TRUE(facts.ntdll_loaded);
  EXPECT_TRUE(facts.real_version_known);
  EXPECT_EQ(facts.real_major, major);
  EXPECT_EQ(facts.real_minor, minor);
  EXPECT_EQ(GetOsVersionCode(), OsVersionCodeFor(facts));
  std::printf("Windows %u.%u.%u \"%s\", reported %u.%u, code %d, language 0x%04X\n", major, minor, build,
              GetWindowsVersionName().c_str(), facts.reported_major, facts.reported_minor, GetOsVersionCode(),
              SystemDefaultLangId());
  EXPECT_NE(SystemDefaultLangId(), 0);
}

// While an AutoMutex holds the name, the system object exists (a second
// create sees ERROR_ALREADY_EXISTS) and another thread cannot acquire it.
TEST(AutoMutexWinTest, HoldsASystemMutex) {
  const wchar_t name[] = L"norvik-common-win-test-system-mutex";
  ScopedKernelHandle second;
  {
    AutoMutex hold(name);
    ASSERT_TRUE(hold.held());
    second.reset(::CreateMutexW(nullptr, FALSE, name));
    ASSERT_TRUE(second.valid());
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    DWORD while_held = WAIT_FAILED;
    std::thread other([&] { while_held = ::WaitForSingleObject(second.get(), 0); });
    other.join();
    EXPECT_EQ(while_held, static_cast<DWORD>(WAIT_TIMEOUT));
  }
  DWORD after_release = WAIT_FAILED;
  std::thread other([&] {
    after_release = ::WaitForSingleObject(second.get(), 0);
    if (after_release == WAIT_OBJECT_0) ::ReleaseMutex(second.get());
  });
  other.join();
  EXPECT_EQ(after_release, static_cast<DWORD>(WAIT_OBJECT_0));
}

// A mutex whose owner thread ended without releasing it is taken over.
TEST(AutoMutexWinTest, AbandonedMutexCountsAsAcquired) {
  const wchar_t name[] = L"norvik-common-win-test-abandoned";
  NamedMutex mutex(name);
  ASSERT_TRUE(mutex.valid());
  std::thread quitter([&] { EXPECT_EQ(mutex.Lock(), NamedMutex::Wait::kTaken); });  // ends holding it
  quitter.join();
  AutoMutex hold(mutex);
  EXPECT_TRUE(hold.held());
}

TEST(ScopedHandleWinTest, KernelHandleIsClosed) {
  HANDLE raw = nullptr;
  {
    ScopedKernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(raw, &flags));
  ScopedKernelHandle invalid(INVALID_HANDLE_VALUE);  // as CreateFileW answers a failure
  EXPECT_FALSE(invalid.valid());
}

}  // namespace
