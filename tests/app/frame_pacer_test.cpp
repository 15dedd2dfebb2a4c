// The installing animation's pace: no faster than the display shows
// frames, on average at its rate, whatever the paint thread's ticks.
#include "app/window/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The page looks every 10 ms, which bounds the pace from above.
constexpr int kLookMs = 10;

TEST(FramePacer, TakesTheDisplaysRateOrTheDefault) {
  struct Case {
    int reported_hz;
    double interval_ms;
  };
  const std::vector<Case> cases = {
      {60, 1000.0 / 60}, {75, 1000.0 / 75}, {24, 1000.0 / 24},
      {144, 10},         // no faster than the page looks
      {0, 1000.0 / 60},  // "the hardware's default"
      {1, 1000.0 / 60},  // likewise
      {-5, 1000.0 / 60}, {5000, 1000.0 / 60},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(FramePacer(c.reported_hz, kLookMs).IntervalMs(), c.interval_ms) << c.reported_hz << " Hz";
  }
}

// Frames taken in a second by a caller that looks every `tick_ms`, or, with
// `sleeps_until_due`, sleeps until the next frame when that comes sooner.
int FramesInASecond(int refresh_hz, int64_t tick_ms, bool sleeps_until_due) {
  FramePacer pacer(refresh_hz, kLookMs);
  int frames = 0;
  for (int64_t now = 0; now < 1000;) {
    if (pacer.TakeFrame(now)) ++frames;
    const int64_t wait = sleeps_until_due ? std::clamp<int64_t>(pacer.MsUntilNext(now), 1, tick_ms) : tick_ms;
    now += wait;
  }
  return frames;
}

TEST(FramePacer, KeepsTheDisplaysPaceOnAverage) {
  EXPECT_EQ(FramesInASecond(60, 10, true), 60);
  EXPECT_EQ(FramesInASecond(75, 10, true), 75);
  // Ticks of 10 ms give a 60 Hz display a frame after one or two ticks,
  // and still 60 in a second: a frame that came late does not move the
  // next one.
  EXPECT_EQ(FramesInASecond(60, 10, false), 60);
  EXPECT_EQ(FramesInASecond(60, 7, false), 60);
  // A display faster than the page's looks gets a frame every look.
  EXPECT_EQ(FramesInASecond(144, 10, true), 100);
}

TEST(FramePacer, SaysWhenTheNextFrameIsDue) {
  FramePacer pacer(50, kLookMs);  // 20 ms
  EXPECT_EQ(pacer.MsUntilNext(1000), 0);  // nothing taken yet
  ASSERT_TRUE(pacer.TakeFrame(1000));
  EXPECT_EQ(pacer.MsUntilNext(1000), 20);
  EXPECT_EQ(pacer.MsUntilNext(1013), 7);
  EXPECT_FALSE(pacer.TakeFrame(1019));
  EXPECT_TRUE(pacer.TakeFrame(1023));  // late: the next is still due at 1040
  EXPECT_EQ(pacer.MsUntilNext(1023), 17);
}

TEST(FramePacer, AStallIsNotMadeUpWithABurstOfFrames) {
  FramePacer pacer(50, kLookMs);  // 20 ms
  ASSERT_TRUE(pacer.TakeFrame(0));
  ASSERT_TRUE(pacer.TakeFrame(500));  // half a second without a look
  EXPECT_FALSE(pacer.TakeFrame(501));
  EXPECT_FALSE(pacer.TakeFrame(519));
  EXPECT_TRUE(pacer.TakeFrame(520));
}

TEST(FramePacer, AClockThatGoesBackDoesNotHoldFramesBack) {
  FramePacer pacer(50, kLookMs);
  ASSERT_TRUE(pacer.TakeFrame(10000));
  EXPECT_TRUE(pacer.TakeFrame(2000));
  EXPECT_FALSE(pacer.TakeFrame(2005));
  EXPECT_TRUE(pacer.TakeFrame(2020));
}

}  // namespace
