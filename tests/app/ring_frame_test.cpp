// The download ring on synthetic pictures: a red "full ring" and a blue
// "empty ring", 101 x 101 like the real (odd-sized) ones, placed inside a
// grey frame. Pixels are read at known clockwise angles from 12 o'clock.
#include "app/window/ring_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr Pixel kRed = 0x00FF0000;
constexpr Pixel kBlue = 0x000000FF;
constexpr Pixel kFrameFill = 0x00808080;
constexpr int32_t kSide = 101;
constexpr int32_t kRingX = 30;
constexpr int32_t kRingY = 10;

class RingFrameTest : public ::testing::Test {
 protected:
  // The frame pixel at `degrees` clockwise from 12 o'clock, `radius` pixels
  // from the ring's centre.
  Pixel At(double degrees, double radius = 40) const {
    const double angle = degrees * 3.14159265358979323846 / 180;
    const double centre = kSide / 2.0;
    const auto x = static_cast<int32_t>(std::floor(centre + radius * std::sin(angle)));
    const auto y = static_cast<int32_t>(std::floor(centre - radius * std::cos(angle)));
    return frame_.At(kRingX + x, kRingY + y);
  }

  // 'R' for the full ring, 'B' for the empty ring, '.' for an unpainted
  // pixel, at the angles of kProbeAngles.
  std::string Probe() const {
    std::string letters;
    for (const double degrees : kProbeAngles) {
      const Pixel pixel = At(degrees);
      letters += pixel == kRed ? 'R' : pixel == kBlue ? 'B' : pixel == kFrameFill ? '.' : '?';
    }
    return letters;
  }

  static constexpr double kProbeAngles[] = {10, 80, 100, 170, 190, 260, 280, 350};

  PixelImage full_{kSide, kSide, 0xFF000000 | kRed};  // fourth bytes set: the frame gets them cleared
  PixelImage empty_{kSide, kSide, 0x7F000000 | kBlue};
  FrameBuffer frame_{160, 120, kFrameFill};
};

struct SweepCase {
  int32_t percent;
  const char* expected;  // one letter per probe angle, see Probe
};

class RingSweepTest : public RingFrameTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(RingSweepTest, SweepsClockwiseFromTwelve) {
  ComposeDownloadRing(&frame_, empty_, full_, kRingX, kRingY, GetParam().percent);
  EXPECT_EQ(Probe(), GetParam().expected) << GetParam().percent << " %";
}

INSTANTIATE_TEST_SUITE_P(Quarters, RingSweepTest,
                         ::testing::Values(SweepCase{0, "BBBBBBBB"},     //
                                           SweepCase{10, "RBBBBBBB"},    // edge at 36 degrees
                                           SweepCase{25, "RRBBBBBB"},    // the top right quarter
                                           SweepCase{40, "RRRBBBBB"},    // 144 degrees
                                           SweepCase{50, "RRRRBBBB"},    // the right half
                                           SweepCase{60, "RRRRRBBB"},    // 216 degrees
                                           SweepCase{75, "RRRRRRBB"},    // all but the top left
                                           SweepCase{90, "RRRRRRRB"},    // 324 degrees
                                           SweepCase{100, "RRRRRRRR"},   //
                                           SweepCase{-5, "BBBBBBBB"},    // out of range is clamped
                                           SweepCase{130, "RRRRRRRR"}));

TEST_F(RingFrameTest, EdgeFollowsThePercentageClosely) {
  // 1 % is 3.6 degrees: straight up is swept, 5 degrees is not yet.
  ComposeDownloadRing(&frame_, empty_, full_, kRingX, kRingY, 1);
  EXPECT_EQ(At(0), kRed);
  EXPECT_EQ(At(5), kBlue);
  // 33 % is 118.8 degrees.
  ComposeDownloadRing(&frame_, empty_, full_, kRingX, kRingY, 33);
  EXPECT_EQ(At(116), kRed);
  EXPECT_EQ(At(122), kBlue);
  // 99 % leaves only the last 3.6 degrees before 12 o'clock.
  ComposeDownloadRing(&frame_, empty_, full_, kRingX, kRingY, 99);
  EXPECT_EQ(At(354), kRed);
  EXPECT_EQ(At(358), kBlue);
}

// Every pixel of odd and even boxes at every percentage against its angle
// from atan2: swept exactly when the angle is below percent x 3.6 degrees.
// Pixels within a hair of the edge may go either way.
TEST(RingSweepAngleTest, EveryPixelFollowsItsAngle) {
  for (const int32_t side : {101, 100}) {
    const PixelImage full(side, side, kRed);
    const PixelImage empty(side, side, kBlue);
    FrameBuffer frame(side, side);
    for (int32_t percent = 0; percent <= 100; ++percent) {
      ComposeDownloadRing(&frame, empty, full, 0, 0, percent);
      const double edge = percent * 3.6;
      int wrong = 0;
      for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
          const double dx = x + 0.5 - side / 2.0;
          const double dy = y + 0.5 - side / 2.0;
          double degrees = std::atan2(dx, -dy) * 180 / 3.14159265358979323846;
          if (degrees < 0) degrees += 360;
          if (std::abs(degrees - edge) < 1e-6 || (dx == 0 && dy == 0)) continue;
          const Pixel expected = degrees < edge ? kRed : kBlue;
          if (frame.At(x, y) != expected && ++wrong <= 3) {
            ADD_FAILURE() << side << " px, " << percent << " %: pixel " << x << ", " << y << " at " << degrees
                          << " degrees";
          }
        }
      }
      EXPECT_EQ(wrong, 0) << side << " px, " << percent << " %";
    }
  }
}

TEST_F(RingFrameTest, SweepReachesEveryDistanceFromTheCentre) {
  ComposeDownloadRing(&frame_, empty_, full_, kRingX, kRingY, 25);
  for (const double radius : {2.0, 10.0, 30.0, 49.0}) {
    EXPECT_EQ(At(45, radius), kRed) << radius;
    EXPECT_EQ(At(135, radius), kBlue) << radius;
    EXPECT_EQ(At(315, radius), kBlue) << radius;
  }
  // The picture's corners belong to their quarters too.
  EXPECT_EQ(frame_.At(kRingX + kSide - 1, kRingY), kRed);
  EXPECT_EQ(frame_.At(kRingX, kRingY), kBlue);
  EXPECT_EQ(frame_.At(kRingX + kSide - 1, kRingY + kSide - 1), kBlue);
}

TEST_F(RingFrameTest, PaintsOnlyThePicturesBox) {
  ComposeDownloadRing(&frame_, empty_, full_, kRingX, kRingY, 50);
  EXPECT_EQ(frame_.At(kRingX - 1, kRingY + 50), kFrameFill);
  EXPECT_EQ(frame_.At(kRingX + kSide, kRingY + 50), kFrameFill);
  EXPECT_EQ(frame_.At(kRingX + 50, kRingY - 1), kFrameFill);
  EXPECT_EQ(frame_.At(kRingX + 50, kRingY + kSide), kFrameFill);
}

TEST_F(RingFrameTest, MissingPictureLeavesItsPartUnpainted) {
  ComposeDownloadRing(&frame_, empty_, PixelImage(), kRingX, kRingY, 50);
  EXPECT_EQ(Probe(), "....BBBB");
  ComposeDownloadRing(&frame_, PixelImage(), PixelImage(), kRingX, kRingY, 50);
  EXPECT_EQ(Probe(), "....BBBB");  // nothing drawn at all
  FrameBuffer fresh(160, 120, kFrameFill);
  ComposeDownloadRing(&fresh, PixelImage(), full_, kRingX, kRingY, 75);
  frame_ = fresh;
  EXPECT_EQ(Probe(), "RRRRRR..");
}

TEST_F(RingFrameTest, RingPartlyOutsideTheFrameIsClipped) {
  // Origin left of and above the frame: the visible part keeps its angles.
  FrameBuffer small(60, 60, kFrameFill);
  ComposeDownloadRing(&small, empty_, full_, -50, -50, 75);
  // (-50, -50) puts the ring's centre pixel at (0, 0): the lower right
  // quarter is what shows, swept at 75 %.
  EXPECT_EQ(small.At(0, 0), kRed);
  EXPECT_EQ(small.At(30, 30), kRed);
  EXPECT_EQ(small.At(50, 50), kRed);
  ComposeDownloadRing(&small, empty_, full_, -50, -50, 40);
  EXPECT_EQ(small.At(40, 10), kRed);   // about 104 degrees
  EXPECT_EQ(small.At(10, 40), kBlue);  // about 166 degrees
  // Entirely outside: nothing happens.
  FrameBuffer untouched(60, 60, kFrameFill);
  ComposeDownloadRing(&untouched, empty_, full_, 60, -200, 50);
  EXPECT_EQ(untouched.pixels, FrameBuffer(60, 60, kFrameFill).pixels);
}

// A change of the percent composed within its RingChangeBox alone gives the
// picture of the whole ring composed again, for odd and even boxes, steps
// up and down, across the quarters and the whole turn.
TEST(RingChangeBoxTest, ComposingTheBoxAloneGivesTheWholeRing) {
  struct Step {
    int32_t from;
    int32_t to;
  };
  const Step steps[] = {{0, 1},  {10, 11}, {24, 26}, {49, 51}, {74, 76}, {99, 100},
                        {60, 40}, {5, 95},  {0, 100}, {100, 0}, {33, 33}, {-5, 130}};
  for (const int32_t side : {101, 100, 311}) {
    const PixelImage full(side, side, kRed);
    const PixelImage empty(side, side, kBlue);
    for (const Step& step : steps) {
      FrameBuffer whole(side + 20, side + 20, kFrameFill);
      ComposeDownloadRing(&whole, empty, full, 10, 10, step.from);
      FrameBuffer partial = whole;
      ComposeDownloadRing(&whole, empty, full, 10, 10, step.to);
      const SkinRect box = RingChangeBox(side, side, step.from, step.to).Offset(10, 10);
      ComposeDownloadRingPart(&partial, empty, full, 10, 10, step.to, box);
      EXPECT_EQ(partial.pixels, whole.pixels) << side << " px, " << step.from << " % to " << step.to << " %";
    }
  }
}

// The point of the box: a step of one percent is a thin sector, not the
// ring. Its box is thinnest near the axes (about a quarter of the ring's box
// across a diagonal, where the sector's ends span a quarter's corner).
TEST(RingChangeBoxTest, SmallStepIsASmallPartOfTheRing) {
  const int32_t side = 311;
  const int32_t ring_area = side * side;
  for (const int32_t from : {0, 24, 25, 49, 74, 99}) {
    const SkinRect box = RingChangeBox(side, side, from, from + 1);
    EXPECT_LT(box.Width() * box.Height(), ring_area / 8) << from << " %";
  }
  EXPECT_EQ(RingChangeBox(side, side, 40, 40).Width(), 0);
  const SkinRect half = RingChangeBox(side, side, 0, 50);  // the right half and the centre column
  EXPECT_LE(half.left, side / 2);
  EXPECT_EQ(half.right, side);
}

TEST_F(RingFrameTest, PartPaintsOnlyWithinThePart) {
  const SkinRect part{kRingX + 20, kRingY + 30, kRingX + 60, kRingY + 50};
  ComposeDownloadRingPart(&frame_, empty_, full_, kRingX, kRingY, 50, part);
  for (int32_t y = 0; y < frame_.height; ++y) {
    for (int32_t x = 0; x < frame_.width; ++x) {
      const bool inside = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
      EXPECT_EQ(inside, frame_.At(x, y) != kFrameFill) << x << ", " << y;
      if (inside != (frame_.At(x, y) != kFrameFill)) return;
    }
  }
}

}  // namespace
