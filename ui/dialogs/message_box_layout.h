#pragma once
// The arithmetic of the two skinned message boxes, apart from any window:
// their command ids, where every control goes, which command ends a box
// with which result, and what the entry functions report.
//
// Pure functions and constants, any thread.
#include <cstdint>
#include <vector>

#include "ui/controls/control_layout.h"
#include "ui/skin/skin_colour.h"
#include "ui/skin/skin_rect.h"

// Command ids, shared with the setup window.
constexpr int32_t kCommandClose = 1612;       // the close button of the title bar
constexpr int32_t kCommandCheckBox = 1624;    // the uninstall box's check box
constexpr int32_t kCommandCloseAlt = 1626;    // accepted as a close command
constexpr int32_t kCommandNoCommand = 1628;   // result when no command ended a box
constexpr int32_t kCommandButton1 = 1629;     // button 1 / "Remove"
constexpr int32_t kCommandButton2 = 1630;     // button 2 / "Cancel"

// Design sizes at 96 dpi.
constexpr int32_t kSkinMessageBoxWidth = 480;
constexpr int32_t kSkinMessageBoxHeight = 225;
constexpr int32_t kUninstallBoxWidth = 500;
constexpr int32_t kUninstallBoxHeight = 206;

// Bands of the frame: the title bar on top, the button bar at the bottom.
constexpr int32_t kTitleBarHeight = 36;
constexpr int32_t kButtonBarHeight = 54;
constexpr ColorRef kTitleBarColour = MakeColorRef(0x4A, 0x47, 0xB5);
constexpr ColorRef kMessageBodyColour = MakeColorRef(0xFF, 0xFF, 0xFF);
constexpr ColorRef kButtonBarColour = MakeColorRef(0xF7, 0xFB, 0xFD);
constexpr ColorRef kUninstallBodyColour = MakeColorRef(0xF2, 0xF3, 0xF5);
constexpr ColorRef kMessageTextColour = MakeColorRef(0x37, 0x37, 0x37);
constexpr ColorRef kCheckTextColour = MakeColorRef(0x4A, 0x4A, 0x4A);
constexpr ColorRef kWhiteText = MakeColorRef(0xFF, 0xFF, 0xFF);

// Skin pictures of the boxes.
constexpr int kPictureCloseNormal = 179;
constexpr int kPictureCloseHover = 178;
constexpr int kPictureClosePressed = 180;
constexpr int kPictureButtonNormal = 176;
constexpr int kPictureButtonHover = 174;
constexpr int kPictureButtonPressed = 177;
constexpr int kPictureWarningIcon = 175;
constexpr int kPictureQuestionIcon = 192;

enum class MessageIconKind : int32_t {
  Question = 0,
  Warning = 1,
};

enum class ButtonMode : int32_t {
  OneCentred = 0,
  TwoButtons = 1,
};

struct SkinMessageBoxLayout {
  SkinRect title;
  SkinRect close;
  SkinRect icon;
  SkinRect message;
  SkinRect button1;
  SkinRect button2;
  bool button2_visible = false;
};

// Control rectangles of a SkinMessageBox of design size width x height.
SkinMessageBoxLayout LayoutSkinMessageBox(int32_t width, int32_t height, MessageIconKind icon, ButtonMode mode);

struct UninstallBoxLayout {
  SkinRect title;
  SkinRect close;
  SkinRect question;
  SkinRect check_box;
  SkinRect cancel;
  SkinRect remove;
  int32_t body_top = kTitleBarHeight;
};

UninstallBoxLayout LayoutUninstallBox();

// The background of a frame for a client area of client_width x
// client_height, in painting order. SkinMessageBox: white body, the title
// bar, the button bar. UninstallMessageBox: the title bar and the grey body
// below it.
std::vector<ColourFill> SkinMessageBoxBackground(int32_t client_width, int32_t client_height);
std::vector<ColourFill> UninstallBoxBackground(int32_t client_width, int32_t client_height);

// What a command does to a box.
struct BoxCommandAction {
  enum class Kind {
    NotMine,      // handed to the dialog base
    Close,        // store `result`, then close the box
    ToggleCheck,  // flip the check box
  };
  Kind kind = Kind::NotMine;
  int32_t result = 0;
};

// SkinMessageBox: 1612, 1626, 1628, 1629 and 1630 close the box with the id
// as result.
BoxCommandAction SkinMessageBoxCommand(int32_t id);
// UninstallMessageBox: 1612, 1626 and 1630 close with 0; 1628 and 1629 close
// with 1; 1624 toggles the check box.
BoxCommandAction UninstallBoxCommand(int32_t id);

// The entry functions' answers from a box's final result.
// AskMessageBox / AskMessageBoxSized: 1629 when button 1 ended the box,
// otherwise 1630 (close button, Enter, Escape).
int32_t AskResultFrom(int32_t box_result);
// AskUninstall: only "Remove" (result 1) confirms. A box ended by Enter or
// Escape keeps its initial 1628 and counts as "keep the product": a key
// press never removes anything.
bool UninstallConfirmedFrom(int32_t box_result);
