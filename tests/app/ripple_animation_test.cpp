// The installing animation on the setup window's geometry with synthetic
// pictures: a white emblem carrying one green block and a purple installing
// background. Time and progress are passed in, so every frame is exact.
#include "app/window/ripple_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr Pixel kPurple = 0x005A2D8C;
constexpr Pixel kGreen = 0x0000C000;
constexpr int32_t kRingSide = 311;

// Grey levels of the ripples: white moved 5 % toward 153 once, twice, and
// a third time (the step inside the newest ring), truncated.
constexpr Pixel kOneRing = 0x00F9F9F9;    // 249.9
constexpr Pixel kTwoRings = 0x00F5F5F5;   // 245.055
constexpr Pixel kInnermost = 0x00F0F0F0;  // 240.45

class RippleAnimationTest : public ::testing::Test {
 protected:
  RippleAnimationTest() : emblem_(kRingSide, kRingSide, 0x00FFFFFF), background_(622, 405, kPurple) {
    // A green block at the emblem's bottom centre (frame rows 314-333,
    // 21-41 pixels above the ripple centre) and one at its top left.
    for (int32_t y = 290; y < 310; ++y) {
      for (int32_t x = 145; x < 165; ++x) emblem_.At(x, y) = kGreen;
    }
    for (int32_t y = 10; y < 20; ++y) {
      for (int32_t x = 10; x < 20; ++x) emblem_.At(x, y) = kGreen;
    }
    emblem_.At(100, 100) = 0xFFFFFFFF;  // white with a fourth byte: still transparent
    emblem_.At(101, 100) = 0x00FFFFFE;  // nearly white: drawn
  }

  // The frame pixel dx, dy away from the ripple centre.
  Pixel FromCentre(int32_t dx, int32_t dy) const { return frame_.At(geometry_.centre_x + dx, geometry_.centre_y + dy); }
  Pixel OnEmblem(int32_t x, int32_t y) const { return frame_.At(geometry_.ring_x + x, geometry_.ring_y + y); }

  void AdvanceFrames(RippleAnimation* animation, int count, int64_t now_ms, int32_t progress) {
    for (int i = 0; i < count; ++i) animation->Advance(now_ms, progress);
  }

  SetupGeometry geometry_ = ComputeSetupGeometry(622, 405, kRingSide, kRingSide);
  PixelImage emblem_;
  PixelImage background_;
  FrameBuffer frame_;
};

std::vector<int64_t> StartTimes(const RippleAnimation& animation) {
  std::vector<int64_t> starts;
  for (const RippleRing& ring : animation.Rings()) starts.push_back(ring.start_ms);
  return starts;
}

TEST_F(RippleAnimationTest, StartsARingEvery700MsAndDropsItAfter5000) {
  RippleAnimation animation(geometry_, emblem_, background_);
  // Frames every 10 ms from t = 1000.
  int64_t now = 1000;
  auto run_until = [&](int64_t end) {
    for (; now <= end; now += 10) animation.Advance(now, 0);
  };
  run_until(1000);
  EXPECT_EQ(StartTimes(animation), (std::vector<int64_t>{1000}));
  run_until(1690);
  EXPECT_EQ(StartTimes(animation), (std::vector<int64_t>{1000}));
  run_until(1700);
  EXPECT_EQ(StartTimes(animation), (std::vector<int64_t>{1000, 1700}));
  run_until(5990);
  EXPECT_EQ(StartTimes(animation), (std::vector<int64_t>{1000, 1700, 2400, 3100, 3800, 4500, 5200, 5900}));
  run_until(6000);  // the first ring is 5000 ms old
  EXPECT_EQ(StartTimes(animation), (std::vector<int64_t>{1700, 2400, 3100, 3800, 4500, 5200, 5900}));
  run_until(6600);
  EXPECT_EQ(StartTimes(animation).back(), 6600);
  EXPECT_EQ(StartTimes(animation).front(), 1700);  // 4900 ms old
}

TEST_F(RippleAnimationTest, IrregularFramesStartRingsWhenTheNewestIsOldEnough) {
  RippleAnimation animation(geometry_, emblem_, background_);
  for (const int64_t now : {0, 650, 720, 1400, 1420, 9000}) animation.Advance(now, 0);
  // 9000: every ring has expired, so a new one starts at once.
  EXPECT_EQ(StartTimes(animation), (std::vector<int64_t>{9000}));
  RippleAnimation again(geometry_, emblem_, background_);
  for (const int64_t now : {0, 650, 720, 1400, 1420}) again.Advance(now, 0);
  EXPECT_EQ(StartTimes(again), (std::vector<int64_t>{0, 720, 1420}));
}

struct RingAgeCase {
  int64_t age_ms;
  double radius;
  double strength;
};

class RingAgeTest : public RippleAnimationTest, public ::testing::WithParamInterface<RingAgeCase> {};

TEST_P(RingAgeTest, RadiusAndStrengthFollowTheAge) {
  RippleAnimation animation(geometry_, emblem_, background_);
  animation.Advance(500, 0);
  animation.Advance(500 + GetParam().age_ms, 0);
  const RippleRing& oldest = animation.Rings().front();
  ASSERT_EQ(oldest.start_ms, 500);
  EXPECT_NEAR(oldest.radius, GetParam().radius, 1e-9);
  EXPECT_NEAR(oldest.strength, GetParam().strength, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Ages, RingAgeTest,
                         ::testing::Values(RingAgeCase{0, 0, 0.05},          //
                                           RingAgeCase{100, 17.8, 0.05},     // 0.178 px per ms
                                           RingAgeCase{2999, 533.822, 0.05},  //
                                           RingAgeCase{3000, 534, 0.05},     // fading starts
                                           RingAgeCase{4000, 712, 0.025},    // (5000 - age) x 2.5e-5
                                           RingAgeCase{4999, 889.822, 2.5e-5}));

TEST_F(RippleAnimationTest, BackwardsClockFreezesRingsAtTheCentre) {
  RippleAnimation animation(geometry_, emblem_, background_);
  animation.Advance(10000, 0);
  animation.Advance(9000, 0);
  ASSERT_EQ(animation.Rings().size(), 1u);
  EXPECT_EQ(animation.Rings().front().radius, 0);
  EXPECT_EQ(animation.Rings().front().strength, 0.05);
}

TEST_F(RippleAnimationTest, BandsDarkenTowardGreyFromTheOldestRingInward) {
  RippleAnimation animation(geometry_, emblem_, background_);
  // Rings started at 0 (radius 178 at t = 1000) and 700 (radius 53.4).
  for (const int64_t now : {0, 700, 1000}) animation.Advance(now, 0);
  animation.Render(&frame_);
  EXPECT_EQ(FromCentre(-300, 0), kOneRing);   // beyond the oldest ring
  EXPECT_EQ(FromCentre(0, -170), kTwoRings);  // between the two rings
  EXPECT_EQ(FromCentre(60, 0), kTwoRings);
  EXPECT_EQ(FromCentre(0, -50), kInnermost);  // inside the newest ring
  EXPECT_EQ(FromCentre(-30, -30), kInnermost);
  EXPECT_EQ(frame_.At(0, 0), kOneRing);
  EXPECT_EQ(frame_.At(621, 404), kOneRing);
}

TEST_F(RippleAnimationTest, FadingRingLightensEverythingInsideIt) {
  RippleAnimation animation(geometry_, emblem_, background_);
  animation.Advance(0, 0);
  animation.Advance(4000, 0);  // oldest at strength 0.025, a new ring at the centre
  animation.Render(&frame_);
  // 255 - 0.025 x 102 = 252.45; the new ring (radius 0) adds 5 % more.
  EXPECT_EQ(FromCentre(-200, -100), 0x00F7F7F7);  // 252.45 - 0.05 x 99.45 = 247.48
}

TEST_F(RippleAnimationTest, DiscFollowsProgressGrowingOnePixelPerFrame) {
  RippleAnimation animation(geometry_, emblem_, background_);
  EXPECT_EQ(animation.DiscRadius(), 0);
  std::vector<double> radii;
  for (int frame = 0; frame < 18; ++frame) {
    animation.Advance(frame * 10, 0);
    radii.push_back(animation.DiscRadius());
  }
  // At progress 0 the disc stops at 15 pixels.
  EXPECT_EQ(radii, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15, 15}));

  // Progress 500 aims at 15 + 456 / 2 = 243, one pixel per frame.
  animation.Advance(200, 500);
  EXPECT_EQ(animation.DiscRadius(), 16);
  AdvanceFrames(&animation, 200, 300, 500);
  EXPECT_EQ(animation.DiscRadius(), 216);
  AdvanceFrames(&animation, 100, 400, 500);
  EXPECT_EQ(animation.DiscRadius(), 243);
  // Full progress reaches Rmax (471).
  AdvanceFrames(&animation, 300, 500, 1000);
  EXPECT_EQ(animation.DiscRadius(), 471);
  AdvanceFrames(&animation, 5, 600, 5000);  // clamped to 1000
  EXPECT_EQ(animation.DiscRadius(), 471);
}

TEST_F(RippleAnimationTest, InsideTheDiscTheBackgroundShows) {
  RippleAnimation animation(geometry_, emblem_, background_);
  // The clock stands still: one ring of radius 0, so every ripple pixel is kOneRing.
  AdvanceFrames(&animation, 100, 0, 1000);
  ASSERT_EQ(animation.DiscRadius(), 100);
  animation.Render(&frame_);
  EXPECT_EQ(FromCentre(0, 0), kPurple);
  EXPECT_EQ(FromCentre(-70, -70), kPurple);  // 98.99: fully inside
  EXPECT_EQ(FromCentre(0, 49), kPurple);     // the bottom edge of the window
  EXPECT_EQ(FromCentre(60, -80), kOneRing);  // exactly on the edge: outside
  EXPECT_EQ(FromCentre(0, -101), kOneRing);
  EXPECT_EQ(FromCentre(-300, -300), kOneRing);
  // 99.705 pixels away: 0.295 of the way into the disc.
  const double inside = 100 - std::hypot(71.0, 70.0);
  EXPECT_EQ(FromCentre(71, -70), BlendColour(kPurple, kOneRing, inside));
  EXPECT_NE(FromCentre(71, -70), kPurple);
  EXPECT_NE(FromCentre(71, -70), kOneRing);
}

TEST_F(RippleAnimationTest, EmblemWhitePixelsAreTransparent) {
  RippleAnimation animation(geometry_, emblem_, background_);
  animation.Advance(0, 0);
  animation.Render(&frame_);
  EXPECT_TRUE(animation.EmblemShown());
  EXPECT_EQ(OnEmblem(15, 15), kGreen);
  EXPECT_EQ(OnEmblem(150, 300), kGreen);
  EXPECT_EQ(OnEmblem(50, 50), kOneRing);  // white: the ripple shows through
  EXPECT_EQ(OnEmblem(100, 100), kOneRing);
  EXPECT_EQ(OnEmblem(101, 100), 0x00FFFFFEu);
}

TEST_F(RippleAnimationTest, DiscCoversTheEmblemAndEndsItPastRpic) {
  RippleAnimation animation(geometry_, emblem_, background_);
  AdvanceFrames(&animation, 100, 0, 1000);
  animation.Render(&frame_);
  EXPECT_EQ(OnEmblem(150, 300), kPurple);  // the bottom block is under the disc
  EXPECT_EQ(OnEmblem(15, 15), kGreen);     // the top one is not yet

  AdvanceFrames(&animation, 265, 0, 1000);  // radius 365 < Rpic (365.49)
  EXPECT_TRUE(animation.EmblemShown());
  AdvanceFrames(&animation, 1, 0, 1000);
  EXPECT_FALSE(animation.EmblemShown());
  animation.Render(&frame_);
  EXPECT_EQ(OnEmblem(15, 15), kPurple);
}

TEST_F(RippleAnimationTest, ResetClearsRingsAndDisc) {
  RippleAnimation animation(geometry_, emblem_, background_);
  for (int64_t now = 0; now <= 3000; now += 10) animation.Advance(now, 800);
  ASSERT_GT(animation.Rings().size(), 1u);
  ASSERT_GT(animation.DiscRadius(), 200);
  animation.Reset();
  EXPECT_TRUE(animation.Rings().empty());
  EXPECT_EQ(animation.DiscRadius(), 0);
  animation.Advance(3010, 800);
  EXPECT_EQ(StartTimes(animation), (std::vector<int64_t>{3010}));
  EXPECT_EQ(animation.DiscRadius(), 1);
}

TEST_F(RippleAnimationTest, RendersIntoTheCallersFrameWithoutReallocating) {
  RippleAnimation animation(geometry_, emblem_, background_);
  FrameBuffer frame(10, 10);  // wrong size: made W x H once
  animation.Advance(0, 300);
  animation.Render(&frame);
  ASSERT_EQ(frame.width, 622);
  ASSERT_EQ(frame.height, 405);
  const Pixel* storage = frame.pixels.data();
  for (int64_t now = 10; now < 2000; now += 10) {
    animation.Advance(now, 300);
    animation.Render(&frame);
  }
  EXPECT_EQ(frame.pixels.data(), storage);
}

// Every ripple pixel, worked out on its own from the ring list: the colour
// entry of its distance (4096 entries up to the farthest corner), the band
// of the ring list that entry falls in, and that band's grey. Rendering
// fills runs of one colour at once; no pixel may differ from this.
Pixel ReferenceRipple(const SetupGeometry& geometry, const std::vector<RippleRing>& rings, int32_t x, int32_t y) {
  const double farthest = std::hypot(std::max(geometry.centre_x, geometry.width - 1 - geometry.centre_x),
                                     std::max(geometry.centre_y, geometry.height - 1 - geometry.centre_y));
  const double steps_per_pixel = (RippleAnimation::kColourSteps - 1) / farthest;
  const double distance = std::hypot(x - geometry.centre_x, y - geometry.centre_y);
  const auto step = static_cast<std::size_t>(std::min(distance * steps_per_pixel, RippleAnimation::kColourSteps - 1.0));
  const auto grey = [](double level) {
    const auto channel = static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
    return MakePixel(channel, channel, channel);
  };
  double level = 255;
  std::size_t band_end = RippleAnimation::kColourSteps;
  for (const RippleRing& ring : rings) {
    level += (153 - level) * ring.strength;
    const double first = std::clamp(std::ceil(ring.radius * steps_per_pixel), 0.0,
                                    static_cast<double>(RippleAnimation::kColourSteps));
    const std::size_t band_begin = std::min(static_cast<std::size_t>(first), band_end);
    if (step >= band_begin && step < band_end) return grey(level);
    band_end = band_begin;
  }
  return grey(level + (153 - level) * RippleAnimation::kInnerStep);
}

TEST_F(RippleAnimationTest, EveryRipplePixelHasItsBandsGrey) {
  const PixelImage none;
  RippleAnimation animation(geometry_, none, none);  // nothing but ripples
  const struct {
    const char* what;
    int64_t until_ms;
  } moments[] = {
      {"one ring near the centre", 300},
      {"two rings, one beyond the window's edge at the top", 2600},
      {"seven rings, the oldest fading", 4650},
      {"rings ending and fading while new ones start", 6370},
  };
  int64_t now = 0;
  for (const auto& moment : moments) {
    for (; now <= moment.until_ms; now += 10) animation.Advance(now, 0);
    animation.Render(&frame_);
    for (int32_t y = 0; y < frame_.height; ++y) {
      for (int32_t x = 0; x < frame_.width; ++x) {
        const Pixel expected = ReferenceRipple(geometry_, animation.Rings(), x, y);
        ASSERT_EQ(frame_.At(x, y), expected) << moment.what << ": pixel (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(RippleAnimationTest, MissingPicturesLeaveOnlyTheRipples) {
  const PixelImage none;
  RippleAnimation animation(geometry_, none, none);
  AdvanceFrames(&animation, 50, 0, 1000);
  animation.Render(&frame_);
  EXPECT_EQ(FromCentre(0, 0), kOneRing);
  EXPECT_EQ(OnEmblem(150, 300), kOneRing);
  // A background smaller than the window shows only where it exists.
  const PixelImage corner(320, 360, kPurple);
  RippleAnimation partial(geometry_, none, corner);
  AdvanceFrames(&partial, 50, 0, 1000);
  partial.Render(&frame_);
  EXPECT_EQ(FromCentre(-10, 0), kPurple);
  EXPECT_EQ(FromCentre(10, 0), kOneRing);
  EXPECT_EQ(FromCentre(-10, 10), kOneRing);
}

// Compose draws only what changed in a frame it keeps; over whole runs of
// frames it must stay equal, pixel for pixel, to a full Render. A step of
// the sequence names what it exercises: steady 10 ms frames, a disc growing
// across the emblem's end, a clock that jumps or goes back, a shrinking
// disc, a Reset.
struct ComposeStep {
  const char* what;
  int64_t advance_ms;  // per frame; negative goes back
  int frames;
  int32_t progress;
  bool reset_first;
};

class RippleComposeTest : public RippleAnimationTest {
 protected:
  // A background whose every pixel differs from its neighbours, so a disc
  // edge drawn from the wrong pixel or blended twice shows.
  static PixelImage TexturedBackground() {
    PixelImage picture(622, 405);
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        picture.At(x, y) = MakePixel(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
                                     static_cast<uint8_t>(x + y));
      }
    }
    return picture;
  }

  // Where Compose's frame first differs from a full Render, or "".
  static std::string FirstDifference(const FrameBuffer& composed, const FrameBuffer& full) {
    if (composed.width != full.width || composed.height != full.height) return "frame sizes differ";
    for (int32_t y = 0; y < full.height; ++y) {
      for (int32_t x = 0; x < full.width; ++x) {
        if (composed.At(x, y) != full.At(x, y)) {
          char text[96];
          std::snprintf(text, sizeof(text), "pixel (%d, %d): composed %08X, full %08X", x, y,
                        static_cast<unsigned>(composed.At(x, y)), static_cast<unsigned>(full.At(x, y)));
          return text;
        }
      }
    }
    return "";
  }
};

TEST_F(RippleComposeTest, ComposedFramesEqualFullRendersThroughARun) {
  const PixelImage background = TexturedBackground();
  RippleAnimation animation(geometry_, emblem_, background);
  const ComposeStep steps[] = {
      {"rings start and spread, the disc at its start size", 10, 150, 0, false},
      {"the disc grows a pixel per frame while rings fade", 10, 400, 350, false},
      {"the clock jumps past a ring's life", 1900, 3, 350, false},
      {"irregular frames", 37, 40, 420, false},
      {"the clock goes back", -500, 2, 420, false},
      {"the disc shrinks at once", 10, 5, 100, false},
      {"the disc grows past the emblem's end", 10, 420, 1000, false},
      {"the same time again", 0, 3, 1000, false},
      {"after a Reset", 10, 120, 600, true},
  };
  int64_t now = 1000;
  FrameBuffer full;
  for (const ComposeStep& step : steps) {
    if (step.reset_first) animation.Reset();
    for (int frame = 0; frame < step.frames; ++frame) {
      now += step.advance_ms;
      animation.Advance(now, step.progress);
      animation.Compose();
      animation.Render(&full);
      const std::string difference = FirstDifference(animation.Frame(), full);
      ASSERT_EQ(difference, "") << step.what << ", frame " << frame << " (t = " << now << " ms)";
    }
  }
}

// A caller that keeps a copy of the frame copies only the spans Compose
// lists: a changed pixel outside them would stay stale on the screen, and
// the disc's inside, which shows the background in every frame, is never
// drawn again (with the disc grown, that is most of the window).
TEST_F(RippleComposeTest, ComposedSpansHoldEveryChangeAndNothingInsideTheDisc) {
  const PixelImage background = TexturedBackground();
  RippleAnimation animation(geometry_, emblem_, background);
  const ComposeStep steps[] = {
      {"rings spread from under the start-size disc", 10, 150, 0, false},
      {"the disc grows while rings cross it", 10, 400, 350, false},
      {"a disc past the emblem's end under steady rings", 10, 500, 900, false},
      {"irregular frames", 37, 40, 900, false},
  };
  int64_t now = 1000;
  FrameBuffer copy;
  for (const ComposeStep& step : steps) {
    for (int frame = 0; frame < step.frames; ++frame) {
      now += step.advance_ms;
      const double disc_before = animation.DiscRadius();
      animation.Advance(now, step.progress);
      if (!animation.Compose()) continue;
      const std::string where = std::string(step.what) + ", frame " + std::to_string(frame);
      if (animation.ComposedWhole()) {
        copy = animation.Frame();
        continue;
      }
      // More than four pixels within the disc of both frames (Compose widens
      // what it draws by a pixel or two for rounding).
      const double inside = std::min(disc_before, animation.DiscRadius()) - 4;
      for (const FrameSpan& span : animation.ComposedSpans()) {
        ASSERT_TRUE(span.y >= 0 && span.y < copy.height && span.begin >= 0 && span.begin < span.end &&
                    span.end <= copy.width)
            << where;
        for (int32_t x = span.begin; x < span.end; ++x) {
          ASSERT_GE(std::hypot(x - geometry_.centre_x, span.y - geometry_.centre_y), inside)
              << where << ": pixel (" << x << ", " << span.y << ") inside the disc was drawn again";
          copy.At(x, span.y) = animation.Frame().At(x, span.y);
        }
      }
      ASSERT_EQ(FirstDifference(copy, animation.Frame()), "") << where << ": a changed pixel lies in no span";
    }
  }
}

TEST_F(RippleComposeTest, ComposeSaysWhetherAnythingChanged) {
  RippleAnimation animation(geometry_, emblem_, background_);
  AdvanceFrames(&animation, 20, 0, 0);  // the disc reaches its start size
  EXPECT_TRUE(animation.Compose()) << "the first frame is drawn whole";
  EXPECT_FALSE(animation.Compose()) << "nothing advanced";
  animation.Advance(0, 0);  // the same time again, the disc at its size
  EXPECT_FALSE(animation.Compose());
  animation.Advance(200, 0);  // the ring moves, beyond the start-size disc
  EXPECT_TRUE(animation.Compose());
  animation.Reset();
  animation.Advance(20, 0);
  EXPECT_TRUE(animation.Compose()) << "a Reset draws the frame again";
}

}  // namespace
