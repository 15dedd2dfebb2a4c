// The setup window's geometry and SetPage's decisions.
#include <gtest/gtest.h>

#include <cmath>

#include "app/window/setup_layout.h"

namespace {

// English widths of the language table: accept 75, licence link 165, join
// 55, experience link 320, install button 240.
const LanguageWidths kWidths = EnglishLanguage().widths;

TEST(RingPlacementTest, ForTheShippedRingPicture) {
  RingPlacement ring = RingPlacementFor(311, 311);
  EXPECT_EQ(ring.cx, 311);
  EXPECT_EQ(ring.cy, 355);
  EXPECT_EQ(ring.rmax, 471);  // sqrt(311^2 + 355^2) = 471.96
  EXPECT_EQ(ring.x0, 156);    // 311 - 311/2
  EXPECT_EQ(ring.y0, 24);     // (355 - 311)/2 + 2
  // The distance from the centre (311, 355) to the picture's upper left corner (156, 24): the
  // length of (155, 331), about 365.5.
  EXPECT_NEAR(ring.rpic, std::sqrt(155.0 * 155 + 331.0 * 331), 1e-9);
}

TEST(RingPlacementTest, FollowsThePictureSize) {
  RingPlacement ring = RingPlacementFor(200, 101);
  // Half the picture's width is taken off the centre: 311 - 200/2 = 211.
  EXPECT_EQ(ring.x0, 211);
  EXPECT_EQ(ring.y0, 129);  // (355 - 101)/2 + 2
}

TEST(SetupControlRectsTest, TheGrid) {
  // The install button, 240 wide, is centred in the 622 wide window: (622 - 240)/2 = 191. A link
  // begins where the text before it ends: 44 + 75 = 119 for the licence link, which then ends at
  // 119 + 165 = 284. A changed width in the language table therefore moves these edges.
  SetupControlRects r = SetupControlRectsFor(kWidths, RingPlacementFor(311, 311));
  EXPECT_EQ(r.install_button, (SkinRect{191, 354, 431, 394}));
  EXPECT_EQ(r.ring_picture, (SkinRect{156, 24, 467, 335}));
  EXPECT_EQ(r.countdown_label, (SkinRect{3, 311, 619, 348}));
  EXPECT_EQ(r.close, (SkinRect{600, 0, 617, 21}));
  EXPECT_EQ(r.minimise, (SkinRect{580, 0, 597, 21}));
  EXPECT_EQ(r.logo, (SkinRect{0, 0, 206, 45}));
  EXPECT_EQ(r.version_label, (SkinRect{13, 39, 413, 59}));
  EXPECT_EQ(r.custom, (SkinRect{474, 359, 609, 385}));
  EXPECT_EQ(r.accept, (SkinRect{44, 413, 119, 433}));
  EXPECT_EQ(r.licence_link, (SkinRect{119, 413, 284, 433}));
  EXPECT_EQ(r.path_box, (SkinRect{44, 448, 549, 474}));
  EXPECT_EQ(r.browse, (SkinRect{549, 448, 578, 474}));
  EXPECT_EQ(r.desktop_shortcut, (SkinRect{44, 484, 411, 504}));
  EXPECT_EQ(r.start_after_install, (SkinRect{44, 514, 411, 534}));
  EXPECT_EQ(r.join, (SkinRect{44, 544, 99, 564}));
  EXPECT_EQ(r.experience_link, (SkinRect{99, 544, 419, 564}));
}

TEST(SetupControlRectsTest, InstallButtonStaysCentredForOddWidths) {
  LanguageWidths widths = kWidths;
  // Index 4 is the install button's width. The remaining 622 - 301 = 321 can't be halved evenly,
  // so margins of 160 and 161 are accepted.
  widths[4] = 301;
  SkinRect button = SetupControlRectsFor(widths, RingPlacementFor(311, 311)).install_button;
  EXPECT_EQ(button.Width(), 301);
  EXPECT_LE(std::abs(button.left - (622 - button.right)), 1);
}

TEST(SetupWindowHeightTest, PanelAdds175) {
  EXPECT_EQ(SetupWindowHeight(false), 405);
  EXPECT_EQ(SetupWindowHeight(true), 580);
}

TEST(PagePaintRectsTest, TextsOfTheWorkingAndFailedPages) {
  // The panel area starts at 405, where the closed window ends, and stops at 580, the open height,
  // so it has to agree with SetupWindowHeight. The speed and percentage boxes mirror each other:
  // one starts 20 from the left edge, the other ends 622 - 602 = 20 from the right.
  PagePaintRects r = PagePaintRectsFor(RingPlacementFor(311, 311));
  EXPECT_EQ(r.bottom_band, (SkinRect{0, 338, 622, 405}));
  EXPECT_EQ(r.panel_area, (SkinRect{0, 405, 622, 580}));
  EXPECT_EQ(r.speed_text, (SkinRect{20, 358, 120, 378}));
  EXPECT_EQ(r.percent_text, (SkinRect{502, 358, 602, 378}));
  EXPECT_EQ(r.downloading_text, (SkinRect{161, 358, 461, 378}));
  EXPECT_EQ(r.status_text, (SkinRect{40, 358, 582, 378}));
  EXPECT_EQ(r.install_percent, (SkinRect{261, 325, 361, 385}));
  EXPECT_EQ(r.failure_text, (SkinRect{30, 104, 592, 184}));
}

// The download page makes its line of texts again on its own, so the line
// holds every text box and a large font's rows, and stays clear of the ring.
TEST(PagePaintRectsTest, DownloadTextLineHoldsTheTextsAndNotTheRing) {
  const RingPlacement ring = RingPlacementFor(311, 311);
  const PagePaintRects r = PagePaintRectsFor(ring);
  const SkinRect line = DownloadTextLine(r, 30);
  EXPECT_EQ(line.left, 0);
  EXPECT_EQ(line.right, 622);
  for (const SkinRect& box : {r.speed_text, r.percent_text, r.downloading_text, r.status_text}) {
    // The boxes run from 358 to 378, so the centre is 368 and a font 30 high needs at least 353 to
    // 383, more than the boxes themselves cover.
    const int centre = (box.top + box.bottom) / 2;
    EXPECT_LE(line.top, centre - 15);
    EXPECT_GE(line.bottom, centre + 15);
  }
  // The ring picture ends at 24 + 311 = 335.
  EXPECT_GE(line.top, ring.y0 + 311) << "the line reaches into the ring";
  // A font taller than the page stays within it.
  EXPECT_EQ(DownloadTextLine(r, 2000).top, 0);
  // The lower limit is the height of the window with its panel closed.
  EXPECT_EQ(DownloadTextLine(r, 2000).bottom, 405);
}

// Page 1 is checked with both values of the flag, since there it decides between the close button
// alone and all controls.
TEST(DrawnControlsTest, ByPage) {
  EXPECT_EQ(DrawnControlsFor(0, false), DrawnControls::kAll);
  EXPECT_EQ(DrawnControlsFor(1, false), DrawnControls::kCloseOnly);
  EXPECT_EQ(DrawnControlsFor(1, true), DrawnControls::kAll);
  EXPECT_EQ(DrawnControlsFor(2, true), DrawnControls::kAll);
  EXPECT_EQ(DrawnControlsFor(3, false), DrawnControls::kInstallAndClose);
}

// One row per page and state: the visibility each control ends up with
// (-1: left as it is).
struct PageCase {
  const char* what;
  int page;
  bool download_done, restart_needed, install_succeeded;
  int close, minimise, version, install, logo, second_logo, ring, countdown, custom;
  bool closes_panel;
  int install_text;  // -1: unchanged
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure instead of
// its raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.what; }

// An empty optional means no change, which is not the same as false, so the two are told apart.
// The ASSERT leaves this helper before an empty optional is read, and the calling test goes on to
// its other controls.
void ExpectVisibility(const std::optional<bool>& actual, int expected, const char* control) {
  if (expected < 0) {
    EXPECT_FALSE(actual.has_value()) << control << " must be left as it is";
  } else {
    ASSERT_TRUE(actual.has_value()) << control;
    EXPECT_EQ(*actual, expected == 1) << control;
  }
}

class SetPageDecisionTest : public testing::TestWithParam<PageCase> {};

TEST_P(SetPageDecisionTest, Decides) {
  const PageCase& c = GetParam();
  // The button rectangle is left empty because this table doesn't look at the resulting one.
  PageControls p = SetPageDecision(c.page, c.download_done, c.restart_needed, c.install_succeeded, SkinRect{});
  ExpectVisibility(p.close_visible, c.close, "close");
  ExpectVisibility(p.minimise_visible, c.minimise, "minimise");
  ExpectVisibility(p.version_label_visible, c.version, "version label");
  ExpectVisibility(p.install_button_visible, c.install, "install button");
  ExpectVisibility(p.logo_visible, c.logo, "logo");
  ExpectVisibility(p.second_logo_visible, c.second_logo, "second logo");
  ExpectVisibility(p.ring_visible, c.ring, "ring");
  ExpectVisibility(p.countdown_label_visible, c.countdown, "countdown label");
  ExpectVisibility(p.custom_visible, c.custom, "custom");
  EXPECT_EQ(p.close_options_panel, c.closes_panel);
  if (c.install_text < 0) {
    EXPECT_FALSE(p.install_button_text.has_value());
  } else {
    EXPECT_EQ(p.install_button_text, c.install_text);
  }
}

// On page 1 a finished download hides the close button. On page 2 a needed restart changes only
// the button's text, and a failed install hides the button although its text is still set. The
// unused page leaves every listed control as it is.
INSTANTIATE_TEST_SUITE_P(
    Pages, SetPageDecisionTest,
    testing::Values(
        //        what                        pg dl  rs  ok    cl mi ve in lo 2l ri cd cu panel text
        PageCase{"options", 0, false, false, true, 1, 1, 1, 1, 1, 0, 1, -1, 1, true, text_key::kClickToInstall},
        PageCase{"working, downloading", 1, false, false, true, 1, 0, 0, 0, 0, 0, 0, 0, -1, false, -1},
        PageCase{"working, installing", 1, true, false, true, 0, 0, 0, 0, 0, 0, 0, 0, -1, false, -1},
        PageCase{"finished", 2, true, false, true, 1, 1, -1, 1, 0, 1, 0, -1, -1, false, text_key::kStartProduct},
        PageCase{"finished, restart", 2, true, true, true, 1, 1, -1, 1, 0, 1, 0, -1, -1, false, text_key::kRestartNow},
        PageCase{"finished, failed install", 2, true, false, false, 1, 1, -1, 0, 0, 1, 0, -1, -1, false,
                 text_key::kStartProduct},
        PageCase{"failed", 3, false, false, true, 1, -1, -1, 1, 1, -1, 1, -1, -1, false, text_key::kTryAgain},
        PageCase{"unused page", 5, false, false, true, -1, -1, -1, -1, -1, -1, -1, -1, -1, false, -1}));

TEST(SetPageDecisionTest, FinishedPageSwapsPicturesAndFlattensTheButton) {
  PageControls p = SetPageDecision(2, true, false, true, SkinRect{201, 354, 421, 394});
  EXPECT_EQ(p.close_bitmaps, setup_skin::kCloseFinished);
  EXPECT_EQ(p.minimise_bitmaps, setup_skin::kMinimiseFinished);
  ASSERT_TRUE(p.install_button_flat_text_colours.has_value());
  EXPECT_EQ((*p.install_button_flat_text_colours)[0], MakeColorRef(0, 83, 191));
  EXPECT_EQ((*p.install_button_flat_text_colours)[1], MakeColorRef(223, 0, 147));
  EXPECT_EQ((*p.install_button_flat_text_colours)[3], MakeColorRef(215, 215, 215));
  // The button grows by 100 on each side, 201 - 100 = 101 and 421 + 100 = 521, and keeps its
  // height.
  EXPECT_EQ(p.install_button_rect, (SkinRect{101, 354, 521, 394}));
  EXPECT_FALSE(SetPageDecision(0, false, false, true, SkinRect{}).close_bitmaps.has_value());
}

TEST(SetPageDecisionTest, ApplyingTheFinishedPageThreeTimesGrowsTheButtonOnce) {
  const SkinRect initial{201, 354, 421, 394};
  SkinRect button = initial;
  // Each round passes the initial rectangle, not the last result. Feeding the result back would
  // add 100 per side each time, taking the left edge from 201 to 101, 1 and then -99, outside the
  // window.
  for (int i = 0; i < 3; ++i) button = *SetPageDecision(2, true, false, true, initial).install_button_rect;
  EXPECT_EQ(button, FinishedPageInstallButton(initial));
  EXPECT_GE(button.left, 0);
  EXPECT_LE(button.right, 622);
}

}  // namespace
