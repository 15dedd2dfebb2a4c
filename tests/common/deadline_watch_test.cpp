/*
 * Arms real timers with short limits and checks that a watch calls its function once when the
 * limit passes, stays silent after cancelling or destruction, and keeps its first arming.
 */
#include "common/system/deadline_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using std::chrono::milliseconds;

TEST(DeadlineWatch, CallsItsFunctionWhenTheLimitPasses) {
  // Declared before the watch, so it is destroyed after it and the captured reference outlives the
  // watch.
  std::promise<void> called;
  DeadlineWatch watch;
  watch.Start(milliseconds(50), [&called] { called.set_value(); });
  EXPECT_EQ(called.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(DeadlineWatch, ACancelledWatchNeverCalls) {
  std::atomic<int> calls{0};
  {
    DeadlineWatch cancelled;
    cancelled.Start(milliseconds(200), [&calls] { ++calls; });
    cancelled.Cancel();
    DeadlineWatch destroyed;  // going out of scope cancels as well
    destroyed.Start(milliseconds(200), [&calls] { ++calls; });
  }
  // Twice the 200 ms limit, so a call that survived cancelling would be counted by now.
  std::this_thread::sleep_for(milliseconds(400));
  EXPECT_EQ(calls.load(), 0);
}

TEST(DeadlineWatch, ASecondStartKeepsTheFirstArming) {
  std::atomic<int> calls{0};
  std::promise<void> called;
  DeadlineWatch watch;
  watch.Start(milliseconds(50), [&] {
    calls += 1;
    called.set_value();
  });
  // Adds 100 rather than 1, so a total of 101 would show that both functions ran.
  watch.Start(milliseconds(1), [&calls] { calls += 100; });
  ASSERT_EQ(called.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  watch.Cancel();
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace
