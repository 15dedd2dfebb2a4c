// Where the message boxes put their controls, which command ends a box with
// which result, what the entry functions answer, and the dialogs' window
// sizing for the display.
#include "ui/dialogs/message_box_layout.h"

#include <gtest/gtest.h>

#include "ui/dialogs/dialog_geometry.h"

namespace {

// Compares the pure functions behind the dialogs with literal expected values, so no window is
// created here. Layout functions turn a box's size, icon and button mode into rectangles, and
// background functions turn a size into an ordered list of coloured fills. The command functions
// then say what a control id does to a box, and the answer functions translate a box's result into
// what the caller gets. The last tests cover scaling a design size for the display and centring a
// window.
TEST(MessageBoxLayoutTest, SkinMessageBoxControlsPerKindAndMode) {
  const struct {
    const char* name;
    int width, height;
    MessageIconKind icon;
    ButtonMode mode;
    SkinRect icon_rect, message, button1, button2;
    bool button2_visible;
  } cases[] = {
      {"ShowMessageBox", 480, 225, MessageIconKind::Warning, ButtonMode::OneCentred, {20, 97, 50, 127},
       {60, 36, 470, 171}, {190, 182, 290, 214}, {370, 182, 470, 214}, false},
      {"AskMessageBox", 480, 225, MessageIconKind::Warning, ButtonMode::TwoButtons, {20, 97, 50, 127},
       {60, 36, 470, 171}, {260, 182, 360, 214}, {370, 182, 470, 214}, true},
      {"AskMessageBoxSized 600 x 260", 600, 260, MessageIconKind::Question, ButtonMode::TwoButtons,
       {20, 96, 72, 148}, {104, 30, 585, 206}, {380, 217, 480, 249}, {490, 217, 590, 249}, true},
      // Odd height: H / 2 is integer division.
      {"odd height", 401, 221, MessageIconKind::Question, ButtonMode::OneCentred, {20, 76, 72, 128},
       {104, 30, 386, 167}, {150, 178, 250, 210}, {291, 178, 391, 210}, false},
  };
  // Only what differs per case is in the table; title and close depend on the width alone. Buttons
  // start 43 above the bottom edge: 225 - 43 = 182, 260 - 43 = 217. A centred button 1 starts at W
  // / 2 - 50, so width 401 gives 200 - 50 = 150.
  for (const auto& c : cases) {
    const SkinMessageBoxLayout layout = LayoutSkinMessageBox(c.width, c.height, c.icon, c.mode);
    EXPECT_EQ(layout.title, (SkinRect{10, 5, c.width - 100, 30})) << c.name;
    EXPECT_EQ(layout.close, (SkinRect{c.width - 19, 0, c.width - 2, 21})) << c.name;
    EXPECT_EQ(layout.icon, c.icon_rect) << c.name;
    EXPECT_EQ(layout.message, c.message) << c.name;
    EXPECT_EQ(layout.button1, c.button1) << c.name;
    // Button 2 gets its usual rectangle even in the one-button mode; only the visible flag tells
    // the two modes apart.
    EXPECT_EQ(layout.button2, c.button2) << c.name;
    EXPECT_EQ(layout.button2_visible, c.button2_visible) << c.name;
  }
}

TEST(MessageBoxLayoutTest, PicturesFitTheirRectangles) {
  // Warning icon 30 x 30, question icon 52 x 52, buttons 100 x 32, close 17 x 21.
  const SkinMessageBoxLayout warning = LayoutSkinMessageBox(480, 225, MessageIconKind::Warning, ButtonMode::TwoButtons);
  // Right and bottom edges are exclusive, so a size is a plain difference: 50 - 20 = 30.
  EXPECT_EQ(warning.icon.Width(), 30);
  EXPECT_EQ(warning.icon.Height(), 30);
  EXPECT_EQ(warning.button1.Width(), 100);
  EXPECT_EQ(warning.button1.Height(), 32);
  EXPECT_EQ(warning.close.Width(), 17);
  EXPECT_EQ(warning.close.Height(), 21);
  const SkinMessageBoxLayout question = LayoutSkinMessageBox(600, 260, MessageIconKind::Question, ButtonMode::OneCentred);
  EXPECT_EQ(question.icon.Width(), 52);
  EXPECT_EQ(question.icon.Height(), 52);
}

TEST(MessageBoxLayoutTest, UninstallBoxControls) {
  const UninstallBoxLayout layout = LayoutUninstallBox();
  EXPECT_EQ(layout.title, (SkinRect{10, 5, 400, 30}));
  EXPECT_EQ(layout.close, (SkinRect{481, 0, 498, 21}));
  EXPECT_EQ(layout.question, (SkinRect{20, 46, 480, 94}));  // room for two lines
  EXPECT_EQ(layout.check_box, (SkinRect{20, 98, 480, 128}));
  // Cancel takes the right-hand place and remove sits 10 pixels to its left, ending at 370.
  EXPECT_EQ(layout.cancel, (SkinRect{380, 149, 480, 181}));
  EXPECT_EQ(layout.remove, (SkinRect{270, 149, 370, 181}));
  EXPECT_EQ(layout.body_top, 36);
}

TEST(MessageBoxLayoutTest, BackgroundBands) {
  const std::vector<ColourFill> skin = SkinMessageBoxBackground(480, 225);
  // The entries are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(skin.size(), 3u);
  // Order matters: the white fill covers the whole box, and the two bands lie over it. The lower
  // band starts at 225 - 54 = 171, where the message rectangle ends.
  EXPECT_EQ(skin[0].rect, (SkinRect{0, 0, 480, 225}));
  EXPECT_EQ(skin[0].colour, 0xFFFFFFu);
  EXPECT_EQ(skin[1].rect, (SkinRect{0, 0, 480, 36}));
  EXPECT_EQ(skin[1].colour, 0xB5474Au);  // #4A47B5 as a colour reference
  EXPECT_EQ(skin[2].rect, (SkinRect{0, 171, 480, 225}));
  EXPECT_EQ(skin[2].colour, 0xFDFBF7u);
  const std::vector<ColourFill> uninstall = UninstallBoxBackground(500, 206);
  ASSERT_EQ(uninstall.size(), 2u);
  // These two fills meet at row 36 without overlapping and together cover the whole box, so no
  // base fill comes first.
  EXPECT_EQ(uninstall[0].rect, (SkinRect{0, 0, 500, 36}));
  EXPECT_EQ(uninstall[1].rect, (SkinRect{0, 36, 500, 206}));
  EXPECT_EQ(uninstall[1].colour, 0xF5F3F2u);
}

// A closing command returns its own id as the result, which lets the caller see how the box was
// closed. 1624 is not handled here, though the uninstall box uses it.
TEST(MessageBoxLayoutTest, CommandsOfTheSkinMessageBox) {
  using Kind = BoxCommandAction::Kind;
  const struct {
    int id;
    Kind kind;
    int result;
  } cases[] = {
      {1612, Kind::Close, 1612}, {1626, Kind::Close, 1626}, {1628, Kind::Close, 1628},
      {1629, Kind::Close, 1629}, {1630, Kind::Close, 1630}, {1624, Kind::NotMine, 0},
      {1, Kind::NotMine, 0},     {2, Kind::NotMine, 0},     {1631, Kind::NotMine, 0},
  };
  for (const auto& c : cases) {
    const BoxCommandAction action = SkinMessageBoxCommand(c.id);
    EXPECT_EQ(action.kind, c.kind) << c.id;
    // The result has a meaning only for a closing command, so the zeros in the other rows are not
    // compared.
    if (c.kind == Kind::Close) {
      EXPECT_EQ(action.result, c.result) << c.id;
    }
  }
}

// Here closing commands are reduced to 1 for going ahead and 0 for backing out, and 1624 flips the
// check box while the box stays open.
TEST(MessageBoxLayoutTest, CommandsOfTheUninstallBox) {
  using Kind = BoxCommandAction::Kind;
  const struct {
    int id;
    Kind kind;
    int result;
  } cases[] = {
      {1612, Kind::Close, 0}, {1626, Kind::Close, 0},         {1630, Kind::Close, 0},
      {1628, Kind::Close, 1}, {1629, Kind::Close, 1},         {1624, Kind::ToggleCheck, 0},
      {2, Kind::NotMine, 0},  {1627, Kind::NotMine, 0},
  };
  for (const auto& c : cases) {
    const BoxCommandAction action = UninstallBoxCommand(c.id);
    EXPECT_EQ(action.kind, c.kind) << c.id;
    if (c.kind == Kind::Close) {
      EXPECT_EQ(action.result, c.result) << c.id;
    }
  }
}

TEST(MessageBoxLayoutTest, EntryFunctionAnswers) {
  EXPECT_EQ(AskResultFrom(1629), 1629);
  EXPECT_EQ(AskResultFrom(1630), 1630);
  EXPECT_EQ(AskResultFrom(1612), 1630);  // the close button
  EXPECT_EQ(AskResultFrom(1628), 1630);  // Enter or Escape
  EXPECT_TRUE(UninstallConfirmedFrom(1));
  EXPECT_FALSE(UninstallConfirmedFrom(0));
  // 1628 is not zero, so this fails if any non-zero result were taken as a yes.
  EXPECT_FALSE(UninstallConfirmedFrom(1628));  // a key press never removes the product
}

TEST(DialogGeometryTest, DesignSizeFollowsTheDisplay) {
  const struct {
    int value, dpi, scaled;
  } cases[] = {{480, 96, 480}, {480, 120, 600}, {225, 120, 281}, {622, 144, 933}, {405, 192, 810}, {225, 72, 168}};
  // The scaled value is value * dpi / 96 with the fraction dropped: 225 at 120 is 281.25 and gives
  // 281, and 225 at 72 is 168.75 and gives 168, not 169.
  for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

TEST(DialogGeometryTest, WindowIsCentredOnTheScreen) {
  // Each origin is half the space left over, rounded down here: (768 - 281) / 2 = 243.
  EXPECT_EQ(CentredWindowRect(1024, 768, 600, 281), (SkinRect{212, 243, 812, 524}));
  EXPECT_EQ(CentredWindowRect(1920, 1080, 480, 225), (SkinRect{720, 427, 1200, 652}));
  EXPECT_EQ(CentredWindowRect(1023, 767, 480, 225), (SkinRect{271, 271, 751, 496}));
  // A window wider than the screen is not clamped: (400 - 480) / 2 = -40, so it overhangs equally
  // on both sides.
  EXPECT_EQ(CentredWindowRect(400, 300, 480, 225), (SkinRect{-40, 37, 440, 262}));
}

}  // namespace
