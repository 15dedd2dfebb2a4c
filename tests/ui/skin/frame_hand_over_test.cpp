/*
 * Checks the passing of whole frames from a producer to a painter through two slots. Offer fills a
 * free slot or, when both are full, asks its callback whether to go on waiting; Take fetches the
 * oldest frame or returns false and leaves the display as it was. Each frame is filled with a
 * single value, so a mixed, lost or reordered frame shows up as a wrong pixel. The first tests run
 * on one thread with a callback that refuses to wait, and the last one uses two threads.
 */
#include "ui/skin/frame_hand_over.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 8;

FrameBuffer Frame(Pixel value) { return FrameBuffer(kWidth, kHeight, value); }
bool Uniform(const FrameBuffer& frame, Pixel value) {
  return std::all_of(frame.pixels.begin(), frame.pixels.end(), [value](Pixel p) { return p == value; });
}
// Returning false tells Offer to give up at once; on a single thread nobody could free a slot
// while it waited.
const auto kNeverWait = [] { return false; };

TEST(FrameHandOverTest, NothingToTakeBeforeTheFirstOffer) {
  FrameHandOver hand_over(kWidth, kHeight, 0xFF);
  FrameBuffer display = Frame(5);
  EXPECT_FALSE(hand_over.Take(&display));
  EXPECT_TRUE(Uniform(display, 5));
}

TEST(FrameHandOverTest, FramesArriveInOrderAndProducerStopsTwoAhead) {
  FrameHandOver hand_over(kWidth, kHeight, 0xFF);
  EXPECT_TRUE(hand_over.Offer(Frame(1), kNeverWait));
  EXPECT_TRUE(hand_over.Offer(Frame(2), kNeverWait));
  // Both slots are full: the producer would wait; told not to, it drops the frame.
  EXPECT_FALSE(hand_over.Offer(Frame(3), kNeverWait));

  FrameBuffer display = Frame(0);
  ASSERT_TRUE(hand_over.Take(&display));
  EXPECT_TRUE(Uniform(display, 1));
  // Frame 3 was dropped for good, so the order seen by the painter is 1, 2, 4.
  EXPECT_TRUE(hand_over.Offer(Frame(4), kNeverWait));  // the freed slot is reused
  ASSERT_TRUE(hand_over.Take(&display));
  EXPECT_TRUE(Uniform(display, 2));
  ASSERT_TRUE(hand_over.Take(&display));
  EXPECT_TRUE(Uniform(display, 4));
  EXPECT_FALSE(hand_over.Take(&display));
  EXPECT_TRUE(Uniform(display, 4));  // the painter keeps showing the last frame
}

TEST(FrameHandOverTest, ProducerAndPainterThreadsPassEveryFrameWhole) {
  constexpr Pixel kFrames = 300;
  FrameHandOver hand_over(kWidth, kHeight, 0xFF);
  std::atomic<bool> painter_gone{false};
  std::thread producer([&] {
    for (Pixel value = 1; value <= kFrames; ++value) {
      // The callback lets a waiting producer leave once the painter has stopped taking frames.
      if (!hand_over.Offer(Frame(value), [&] { return !painter_gone.load(); })) return;
    }
  });

  // Bounded: the painter gives up after a generous deadline instead of hanging.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  FrameBuffer display = Frame(0);
  Pixel expected = 1;
  bool torn = false;
  while (expected <= kFrames && std::chrono::steady_clock::now() < give_up) {
    if (!hand_over.Take(&display)) {
      std::this_thread::yield();
      continue;
    }
    // Comparing with the expected number catches skipped and repeated frames as well as torn ones.
    torn = torn || !Uniform(display, expected);
    ++expected;
  }
  // Must be set before join: after a timeout the producer may be waiting for a slot that nobody
  // will free. The checks come after join because the thread uses locals of this test by
  // reference.
  painter_gone = true;
  producer.join();
  EXPECT_FALSE(torn);
  // 301 means that all 300 frames arrived before the deadline.
  EXPECT_EQ(expected, kFrames + 1);
}

}  // namespace
