#include "common/system/auto_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Each test uses its own name: on Windows the names are system-wide, and
// ctest may run other suites of this program at the same time.
const wchar_t kSharedName[] = L"norvik-common-test-shared";

// Threads that each enter the guarded section many times must never find
// another thread inside it.
class Section {
 public:
  void Enter() {
    if (inside_.fetch_add(1) != 0) overlaps_.fetch_add(1);
    for (int i = 0; i < 50; ++i) std::this_thread::yield();
    ++unguarded_counter_;  // a plain increment: lost updates show a missing lock
    inside_.fetch_sub(1);
  }
  int overlaps() const { return overlaps_.load(); }
  int counter() const { return unguarded_counter_; }

 private:
  std::atomic<int> inside_{0};
  std::atomic<int> overlaps_{0};
  int unguarded_counter_ = 0;
};

constexpr int kThreads = 4;
constexpr int kRounds = 200;

TEST(AutoMutexTest, SharedObjectSerialisesThreads) {
  NamedMutex mutex(kSharedName);
  ASSERT_TRUE(mutex.valid());
  Section section;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        AutoMutex hold(mutex);
        EXPECT_TRUE(hold.held());
        section.Enter();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(section.overlaps(), 0);
  EXPECT_EQ(section.counter(), kThreads * kRounds);
}

// Holders that each open the mutex by name share one mutex.
TEST(AutoMutexTest, SameNameSerialisesThreads) {
  Section section;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        AutoMutex hold(L"norvik-common-test-by-name");
        section.Enter();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(section.overlaps(), 0);
  EXPECT_EQ(section.counter(), kThreads * kRounds);
}

// The holder may take the mutex again; after both holds end, another thread
// gets it (a hold that was not balanced would make that thread wait forever).
TEST(AutoMutexTest, RecursiveHoldOnOneThread) {
  const wchar_t name[] = L"norvik-common-test-recursive";
  std::atomic<bool> other_entered{false};
  std::thread other;
  {
    AutoMutex outer(name);
    ASSERT_TRUE(outer.held());
    {
      AutoMutex inner(name);
      EXPECT_TRUE(inner.held());
      NamedMutex same(name);
      AutoMutex third(same);
      EXPECT_TRUE(third.held());
    }
    other = std::thread([&] {
      AutoMutex hold(name);
      other_entered = true;
    });
    // Still held by the outer hold: the other thread cannot have entered.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_FALSE(other_entered.load());
  }
  other.join();
  EXPECT_TRUE(other_entered.load());
}

TEST(AutoMutexTest, ReleasedMutexCanBeTakenByAnotherThread) {
  const wchar_t name[] = L"norvik-common-test-handover";
  { AutoMutex hold(name); }
  bool entered = false;
  std::thread other([&] {
    AutoMutex hold(name);
    entered = hold.held();
  });
  other.join();
  EXPECT_TRUE(entered);
}

// Different names are different mutexes.
TEST(AutoMutexTest, DifferentNamesDoNotBlockEachOther) {
  AutoMutex first(L"norvik-common-test-first");
  bool entered = false;
  std::thread other([&] {
    AutoMutex second(L"norvik-common-test-second");
    entered = second.held();
  });
  other.join();
  EXPECT_TRUE(entered);
}

// A holder that never lets go: a wait runs out after its limit instead of
// blocking for good, and the guarded work is told so. Once the holder lets
// go, the same mutex object is taken again at once.
TEST(AutoMutexTest, WaitRunsOutWhileAnotherThreadKeepsTheMutex) {
  const std::wstring name = L"norvik-common-test-kept";
  std::atomic<bool> holding{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    AutoMutex hold(name);
    holding = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  NamedMutex mutex(name, std::chrono::milliseconds(100));
  {
    AutoMutex first(mutex);
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(first.timed_out());
  }
  {
    AutoMutex again(mutex);  // the stalled wait: no longer than the limit
    EXPECT_TRUE(again.timed_out());
  }
  release = true;
  holder.join();
  AutoMutex free(mutex);
  EXPECT_TRUE(free.held());
  EXPECT_FALSE(free.timed_out());
}

TEST(AutoMutexTest, DownloadFileName) { EXPECT_STREQ(kDownloadFileMutexName, L"Download_File"); }

}  // namespace
