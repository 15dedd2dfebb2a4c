/*
 * Computes where the controls and background bands of the two message boxes go, and translates
 * command ids into box actions and box results into answers. The functions keep no state: a
 * command first becomes an action with a result, and a separate function later reduces the final
 * result to what the caller is told.
 */
#include "ui/dialogs/message_box_layout.h"

namespace {

constexpr int32_t kButtonWidth = 100;
// Both offsets count up from the bottom edge, so buttons are 43 - 11 = 32 pixels high: 182 to 214
// in a box 225 high.
constexpr int32_t kButtonTopFromBottom = 43;
constexpr int32_t kButtonBottomFromBottom = 11;

// 17 pixels wide, ending 2 pixels before the right edge: 461 to 478 at width 480.
SkinRect TitleBarCloseButton(int32_t width) { return SkinRect{width - 19, 0, width - 2, 21}; }

}  // namespace

SkinMessageBoxLayout LayoutSkinMessageBox(int32_t width, int32_t height, MessageIconKind icon, ButtonMode mode) {
  const int32_t half_height = height / 2;
  const int32_t button_top = height - kButtonTopFromBottom;
  const int32_t button_bottom = height - kButtonBottomFromBottom;
  SkinMessageBoxLayout layout;
  layout.title = SkinRect{10, 5, width - 100, 30};
  layout.close = TitleBarCloseButton(width);
  if (icon == MessageIconKind::Warning) {
    layout.icon = SkinRect{20, half_height - 15, 50, half_height + 15};
    layout.message = SkinRect{60, 36, width - 10, height - 54};
  } else {
    // The question icon is 52 pixels square and the warning icon 30, so the message starts further
    // right here. At height 225 the icon spans 78 to 130.
    layout.icon = SkinRect{20, half_height - 34, 72, half_height + 18};
    layout.message = SkinRect{104, 30, width - 15, height - 54};
  }
  // Set in both modes; with one button only button2_visible tells that it is not shown.
  layout.button2 = SkinRect{width - 110, button_top, width - 10, button_bottom};
  if (mode == ButtonMode::TwoButtons) {
    // At width 480 button 1 spans 260 to 360 and button 2 370 to 470, leaving a gap of 10.
    layout.button1 = SkinRect{width - 220, button_top, width - 120, button_bottom};
    layout.button2_visible = true;
  } else {
    // At width 480 this gives 190 to 290.
    layout.button1 = SkinRect{width / 2 - kButtonWidth / 2, button_top, width / 2 + kButtonWidth / 2, button_bottom};
    layout.button2_visible = false;
  }
  return layout;
}

UninstallBoxLayout LayoutUninstallBox() {
  constexpr int32_t width = kUninstallBoxWidth;
  UninstallBoxLayout layout;
  layout.title = SkinRect{10, 5, 400, 30};
  layout.close = TitleBarCloseButton(width);
  // Two lines of the bold question fit: translations of it wrap, and a
  // 30-pixel static would cut the second line off.
  layout.question = SkinRect{20, 46, width - 20, 94};
  layout.check_box = SkinRect{20, 98, width - 20, 128};
  layout.cancel = SkinRect{width - 120, 149, width - 20, 181};
  layout.remove = SkinRect{width - 230, 149, width - 130, 181};
  return layout;
}

std::vector<ColourFill> SkinMessageBoxBackground(int32_t client_width, int32_t client_height) {
  // The order matters: the first fill covers the whole client area, and the two bands are painted
  // over it.
  return {
      ColourFill{SkinRect{0, 0, client_width, client_height}, kMessageBodyColour},
      ColourFill{SkinRect{0, 0, client_width, kTitleBarHeight}, kTitleBarColour},
      ColourFill{SkinRect{0, client_height - kButtonBarHeight, client_width, client_height}, kButtonBarColour},
  };
}

std::vector<ColourFill> UninstallBoxBackground(int32_t client_width, int32_t client_height) {
  // These two fills meet at the title bar's lower edge and do not overlap, so their order is free.
  return {
      ColourFill{SkinRect{0, 0, client_width, kTitleBarHeight}, kTitleBarColour},
      ColourFill{SkinRect{0, kTitleBarHeight, client_width, client_height}, kUninstallBodyColour},
  };
}

BoxCommandAction SkinMessageBoxCommand(int32_t id) {
  switch (id) {
    case kCommandClose:
    case kCommandCloseAlt:
    case kCommandNoCommand:
    case kCommandButton1:
    case kCommandButton2:
      return BoxCommandAction{BoxCommandAction::Kind::Close, id};
    default:
      // The default action is NotMine, which leaves the command to the dialog base.
      return BoxCommandAction{};
  }
}

BoxCommandAction UninstallBoxCommand(int32_t id) {
  switch (id) {
    case kCommandClose:
    case kCommandCloseAlt:
    case kCommandButton2:
      return BoxCommandAction{BoxCommandAction::Kind::Close, 0};
    case kCommandNoCommand:
    case kCommandButton1:
      return BoxCommandAction{BoxCommandAction::Kind::Close, 1};
    case kCommandCheckBox:
      return BoxCommandAction{BoxCommandAction::Kind::ToggleCheck, 0};
    default:
      return BoxCommandAction{};
  }
}

int32_t AskResultFrom(int32_t box_result) {
  // Every result but 1629 becomes 1630, including 1612 and 1628.
  return box_result == kCommandButton1 ? kCommandButton1 : kCommandButton2;
}

// The test must be for exactly 1: an untouched 1628 is nonzero too, and a plain truth test would
// confirm the removal.
bool UninstallConfirmedFrom(int32_t box_result) { return box_result == 1; }
