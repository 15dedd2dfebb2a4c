// The rectangles a frame of the installing animation sends to the window:
// they must hold every changed pixel, take the form a Windows region's data
// has, and stay close to the changes themselves (a thin ring must not send
// the rectangle around it).
#include "app/window/frame_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/window/setup_geometry.h"

namespace {

bool Covered(const std::vector<SkinRect>& cover, int32_t x, int32_t y) {
  return std::any_of(cover.begin(), cover.end(), [x, y](const SkinRect& rect) {
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
  });
}

// Every span pixel lies in a rectangle; the rectangles are whole bands of
// `band_rows`, ordered by band and then left to right, and never overlap.
void ExpectCoverOf(const std::vector<FrameSpan>& spans, const std::vector<SkinRect>& cover, int32_t band_rows) {
  for (const FrameSpan& span : spans) {
    for (int32_t x = span.begin; x < span.end; ++x) {
      ASSERT_TRUE(Covered(cover, x, span.y)) << "pixel " << x << "," << span.y << " is not sent";
    }
  }
  for (std::size_t i = 0; i < cover.size(); ++i) {
    const SkinRect& rect = cover[i];
    EXPECT_LT(rect.left, rect.right);
    EXPECT_EQ(rect.bottom - rect.top, band_rows);
    EXPECT_EQ(rect.top % band_rows, 0);
    if (i == 0) continue;
    const SkinRect& before = cover[i - 1];
    const bool same_band = before.top == rect.top;
    EXPECT_TRUE(same_band ? before.right < rect.left : before.top < rect.top) << "rectangle " << i << " out of order";
  }
}

struct CoverCase {
  const char* name;
  std::vector<FrameSpan> spans;
  std::vector<SkinRect> expected;
};

class FrameCoverCases : public ::testing::TestWithParam<CoverCase> {};

TEST_P(FrameCoverCases, HoldsEverySpanInBandsLeftToRight) {
  FrameCover cover(8, 16);
  const CoverCase& c = GetParam();
  const std::vector<SkinRect>& rects = cover.Cover(c.spans);
  ExpectCoverOf(c.spans, rects, 8);
  ASSERT_EQ(rects.size(), c.expected.size());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    EXPECT_EQ(rects[i].left, c.expected[i].left) << i;
    EXPECT_EQ(rects[i].top, c.expected[i].top) << i;
    EXPECT_EQ(rects[i].right, c.expected[i].right) << i;
    EXPECT_EQ(rects[i].bottom, c.expected[i].bottom) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, FrameCoverCases,
    ::testing::Values(
        CoverCase{"nothing", {}, {}},
        CoverCase{"empty spans are left out", {{3, 10, 10}, {4, 12, 11}}, {}},
        CoverCase{"one span fills its band's rows", {{3, 10, 20}}, {{10, 0, 20, 8}}},
        CoverCase{"a ring's two sides in one band stay apart",
                  {{9, 100, 104}, {9, 500, 504}, {10, 99, 103}, {10, 501, 505}},
                  {{99, 8, 104, 16}, {500, 8, 505, 16}}},
        CoverCase{"spans a small gap apart share a rectangle",
                  {{0, 10, 20}, {1, 36, 40}, {2, 57, 60}},
                  {{10, 0, 40, 8}, {57, 0, 60, 8}}},
        CoverCase{"bands apart, in any order given",
                  {{17, 5, 9}, {2, 5, 9}, {9, 30, 31}, {9, 5, 9}},
                  {{5, 0, 9, 8}, {5, 8, 9, 16}, {30, 8, 31, 16}, {5, 16, 9, 24}}},
        CoverCase{"a span inside another adds nothing", {{4, 0, 100}, {5, 20, 30}}, {{0, 0, 100, 8}}}),
    [](const ::testing::TestParamInfo<CoverCase>& info) {
      std::string name = info.param.name;
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

// Over an installer run on the window's geometry the rectangles hold every
// changed pixel and little more: the rectangle around each frame's changes
// would be many times the pixels that changed.
TEST(FrameCover, InstallingFramesSendLittleMoreThanWhatChanged) {
  const SetupGeometry geometry = ComputeSetupGeometry(kSetupGridWidth, kSetupGridHeight, 311, 311);
  PixelImage emblem(311, 311, 0x00FFFFFF);
  for (int32_t y = 100; y < 200; ++y) {
    for (int32_t x = 50; x < 260; ++x) emblem.At(x, y) = 0x00204060;
  }
  const PixelImage background(kSetupGridWidth, kSetupGridHeight, 0x005A2D8C);
  RippleAnimation animation(geometry, emblem, background);
  FrameCover cover(8, 16);
  int64_t changed = 0;
  int64_t sent = 0;
  int64_t around = 0;
  constexpr int64_t kRunMs = 12000;
  for (int64_t now = 0; now <= kRunMs; now += 17) {
    animation.Advance(now, static_cast<int32_t>(1000 * now / kRunMs));
    if (!animation.Compose() || animation.ComposedWhole()) continue;
    const std::vector<FrameSpan>& spans = animation.ComposedSpans();
    const std::vector<SkinRect>& rects = cover.Cover(spans);
    ExpectCoverOf(spans, rects, 8);
    SkinRect bounds{kSetupGridWidth, kSetupGridHeight, 0, 0};
    for (const FrameSpan& span : spans) {
      changed += span.end - span.begin;
      bounds = SkinRect{std::min(bounds.left, span.begin), std::min(bounds.top, span.y),
                         std::max(bounds.right, span.end), std::max(bounds.bottom, span.y + 1)};
    }
    for (const SkinRect& rect : rects) sent += int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
    if (bounds.left < bounds.right) around += int64_t{bounds.right - bounds.left} * (bounds.bottom - bounds.top);
  }
  ASSERT_GT(changed, 0);
  EXPECT_LT(sent, 2 * changed) << "sent " << sent << " pixels for " << changed << " changed";
  EXPECT_GT(around, 4 * sent) << "the frames' changes are not thin enough to show anything";
}

TEST(FrameCover, OverlapNeedsSharedPixels) {
  const SkinRect a{0, 0, 10, 10};
  EXPECT_TRUE(Overlap(a, SkinRect{9, 9, 20, 20}));
  EXPECT_FALSE(Overlap(a, SkinRect{10, 0, 20, 10}));  // side by side
  EXPECT_FALSE(Overlap(a, SkinRect{0, 10, 10, 20}));  // one above the other
  EXPECT_TRUE(Overlap(a, SkinRect{2, 2, 3, 3}));      // inside
}

// The installing page's texts and controls over the frame: exactly those a
// change reaches, directly or through another remade one, are made again.
TEST(FrameOverlays, RemakesWhatAChangeReachesAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<SkinRect> changes;
    std::vector<bool> marked_before;
    std::vector<bool> remade;
  };
  // A percent text, a button overlapping its right edge, a far button.
  const std::vector<SkinRect> areas = {{100, 100, 200, 160}, {190, 150, 240, 180}, {500, 10, 530, 40}};
  const std::vector<Case> cases = {
      {"nothing changed", {}, {false, false, false}, {false, false, false}},
      {"a change beside every overlay", {{0, 0, 100, 100}, {240, 0, 500, 200}}, {false, false, false},
       {false, false, false}},
      {"a change under the far button", {{520, 30, 600, 40}}, {false, false, false}, {false, false, true}},
      {"a change under the text reaches the button through it", {{120, 110, 130, 120}}, {false, false, false},
       {true, true, false}},
      {"a changed percent reaches the button", {}, {true, false, false}, {true, true, false}},
      {"every control after a message", {}, {true, true, true}, {true, true, true}},
  };
  for (const Case& c : cases) {
    std::vector<FrameOverlay> overlays;
    for (std::size_t i = 0; i < areas.size(); ++i) overlays.push_back(FrameOverlay{areas[i], c.marked_before[i]});
    MarkOverlaysToRemake(c.changes, &overlays);
    for (std::size_t i = 0; i < overlays.size(); ++i) EXPECT_EQ(overlays[i].remake, c.remade[i]) << c.what << ", overlay " << i;
  }
}

}  // namespace
