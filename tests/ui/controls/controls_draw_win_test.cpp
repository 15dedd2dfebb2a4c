// Every control kind drawn into real memory DCs in every state, clicks sent
// to a real owner window as WM_COMMAND, and a few pixels checked. Pictures
// are solid bitmaps made here, so the artwork need not be linked.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/system/windows_facts.h"
#include "tests/ui/skin/gdi_canvas_win.h"
#include "ui/controls/button_color_ctrl_win.h"
#include "ui/controls/button_ctrl_ex_win.h"
#include "ui/controls/button_ctrl_win.h"
#include "ui/controls/check_button_ctrl_win.h"
#include "ui/controls/process_ctrl_win.h"
#include "ui/controls/static_ctrl_win.h"
#include "ui/skin/skin_draw_win.h"

namespace {

// A Pixel has red in its high byte: a fill with MakeColorRef(0x4A, 0x47, 0xB5) is read back as
// 0x004A47B5. A Win32 COLORREF has red in the low byte, so the two must not be mixed.
constexpr Pixel kWhite = 0x00FFFFFF;
constexpr Pixel kNormalPicture = 0x004A47B5;
constexpr Pixel kHoverPicture = 0x005D5AC1;
constexpr Pixel kPressedPicture = 0x00363395;
constexpr Pixel kDisabledPicture = 0x00D7D7D7;

// Global because the window procedure gets no pointer to the test. It has no lock: Windows runs a
// window procedure on the thread that created the window, here the test's main thread, which also
// reads the list.
std::vector<ClickCommand> g_commands;

LRESULT CALLBACK RecordingOwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    g_commands.push_back(ClickCommand{static_cast<uint32_t>(wparam), static_cast<int32_t>(lparam)});
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A hidden window that owns the controls and records their WM_COMMANDs.
class OwnerWindow {
 public:
  // The class stays registered after the first test, and later windows are created from that
  // registration. Clearing the list last drops the commands of the test before, so each test
  // counts from zero.
  OwnerWindow() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &RecordingOwnerProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"NorvikControlsTestOwner";
    RegisterClassW(&window_class);  // a second registration fails harmlessly
    window_ = CreateWindowExW(0, L"NorvikControlsTestOwner", L"owner", WS_POPUP, 0, 0, 640, 200, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    g_commands.clear();
  }
  // Destroys child windows too, so the button control made in BoundButtonDrawsItsItem needs no
  // cleanup of its own.
  ~OwnerWindow() { DestroyWindow(window_); }
  HWND get() const { return window_; }

 private:
  HWND window_;
};

class ControlsDrawTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no control is ever built on a
  // null owner.
  void SetUp() override { ASSERT_NE(owner_.get(), nullptr); }

  // Solid pictures per state, kept for the whole test like the dialogs keep theirs.
  HBITMAP Picture(int width, int height, Pixel colour) {
    // The fixture owns the bitmap and hands out the bare handle. Controls are locals of the test
    // body, so they are gone before the fixture frees the pictures they point to.
    pictures_.push_back(GdiCanvas::SolidPicture(width, height, colour));
    return pictures_.back().get();
  }
  void GiveStatePictures(CommonCtrl* control, int width, int height) {
    control->SetStateBitmaps(Picture(width, height, kNormalPicture), Picture(width, height, kHoverPicture),
                             Picture(width, height, kPressedPicture), Picture(width, height, kDisabledPicture));
    control->SetDrawBitmap(1);
  }
  HFONT Font(int pixels, bool underline = false) {
    fonts_.push_back(MakeSkinFont(owner_.get(), pixels, L"Arial", FW_NORMAL, underline));
    return fonts_.back().get();
  }

  OwnerWindow owner_;
  std::vector<ScopedBitmap> pictures_;
  std::vector<ScopedFont> fonts_;
};

// Brings a clickable control into `state` the way the mouse would.
void Enter(ButtonCtrlEx* control, ControlState state, int x, int y) {
  // Enabling has to come first, because a disabled control ignores the mouse and would keep its
  // disabled look through the move. The move far outside then clears what the previous loop pass
  // left behind. The x and y passed in must lie inside the control, or Hover and Pressed are not
  // reached.
  control->SetEnabled(true);
  control->OnMouseMove(-100, -100);
  switch (state) {
    case ControlState::Normal:
      break;
    case ControlState::Hover:
      control->OnMouseMove(x, y);
      break;
    case ControlState::Pressed:
      control->OnLButtonDown(x, y);
      break;
    case ControlState::Disabled:
      control->SetEnabled(false);
      break;
  }
  // A fatal failure here leaves only this helper; the calling test is marked as failed but goes
  // on.
  ASSERT_EQ(control->GetState(), state);
}

// The loops use the same index for this list and for their arrays of expected colours, so the
// order must stay Normal, Hover, Pressed, Disabled.
const ControlState kStates[] = {ControlState::Normal, ControlState::Hover, ControlState::Pressed,
                                ControlState::Disabled};

TEST_F(ControlsDrawTest, ButtonShowsThePictureOfEachState) {
  GdiCanvas canvas(200, 60, kWhite);
  ButtonCtrlEx button(owner_.get(), 50, 10, 150, 42);
  GiveStatePictures(&button, 100, 32);
  button.SetText(L"Yes");
  button.SetFont(Font(14));
  const Pixel expected[] = {kNormalPicture, kHoverPicture, kPressedPicture, kDisabledPicture};
  for (int i = 0; i < 4; ++i) {
    Enter(&button, kStates[i], 60, 20);
    canvas.Fill(kWhite);
    EXPECT_EQ(button.Draw(canvas.dc()), 1);
    // Two pixels in from the corner, well away from the text in the middle, so only the picture
    // can be seen here. Column 49 below is the last one left of the button.
    EXPECT_EQ(canvas.At(52, 12), expected[i]) << i;
    EXPECT_EQ(canvas.At(49, 12), kWhite);
    RECT text{};
    button.GetTextRect(&text);
    EXPECT_EQ(FromWinRect(text), (SkinRect{50, 10, 150, 42}));
  }
  EXPECT_EQ(button.GetTextColor(), 0x999999u);  // the disabled text colour became current
  // This kind needs a DC. StaticCtrl differs: with null it draws onto its owner window and returns
  // 1.
  EXPECT_EQ(button.Draw(nullptr), 0);
  button.SetVisible(false);
  // The last frame is still on the canvas and would hide whether the invisible button drew
  // anything.
  canvas.Fill(kWhite);
  EXPECT_EQ(button.Draw(canvas.dc()), 0);
  EXPECT_EQ(canvas.CountOtherThan(kWhite, 0, 0, 200, 60), 0);
}

TEST_F(ControlsDrawTest, StateWithoutPictureAndTextDrawsNothing) {
  GdiCanvas canvas(100, 40, kWhite);
  ButtonCtrlEx close(owner_.get(), 10, 10, 27, 31);
  close.SetStateBitmaps(Picture(17, 21, kNormalPicture), nullptr, nullptr, nullptr);
  close.SetDrawBitmap(1);
  Enter(&close, ControlState::Hover, 15, 15);
  // The result says that the control was visible and had a DC, not that pixels changed. A missing
  // hover picture is not replaced by the Normal one, so the canvas stays white.
  EXPECT_EQ(close.Draw(canvas.dc()), 1);
  EXPECT_EQ(canvas.CountOtherThan(kWhite, 0, 0, 100, 40), 0);
}

TEST_F(ControlsDrawTest, ClickReachesTheOwnerAsWmCommand) {
  ButtonCtrlEx plain(owner_.get(), 0, 0, 100, 30);
  plain.SetId(1629);
  ButtonCtrlEx grouped(owner_.get(), 0, 40, 100, 70);
  grouped.SetId(7);
  grouped.SetCommand(1000);

  EXPECT_EQ(plain.OnLButtonDown(10, 10), 1);
  EXPECT_EQ(plain.OnLButtonUp(10, 10), 1);
  EXPECT_EQ(grouped.OnLButtonDown(10, 50), 1);
  EXPECT_EQ(grouped.OnLButtonUp(10, 50), 1);
  EXPECT_EQ(plain.OnLButtonDown(10, 10), 1);
  EXPECT_EQ(plain.OnLButtonUp(200, 10), 0);  // released outside: no command
  // No message loop runs in this test, so each command must have reached the window procedure
  // before OnLButtonUp returned.
  ASSERT_EQ(g_commands.size(), 2u);
  EXPECT_EQ(g_commands[0], (ClickCommand{1629, 0}));
  EXPECT_EQ(g_commands[1], (ClickCommand{1000, 7}));
}

TEST_F(ControlsDrawTest, ColourButtonFillsFrameAndFacePerState) {
  GdiCanvas canvas(300, 80, kWhite);
  ButtonColorCtrlEx install(owner_.get(), 50, 20, 250, 60);
  install.SetOuterColors(MakeColorRef(1, 2, 3), MakeColorRef(4, 5, 6), MakeColorRef(7, 8, 9), MakeColorRef(10, 11, 12));
  install.SetInnerColors(MakeColorRef(0x4A, 0x47, 0xB5), 0, MakeColorRef(0x36, 0x33, 0x95), MakeColorRef(0xD7, 0xD7, 0xD7));
  // The button spans 50 to 250 and 20 to 60, so an inset of 2 puts the face at 52 to 248 and 22 to
  // 58, right and bottom exclusive. That makes (51, 59) frame, while (52, 22) and (55, 57) are
  // face.
  install.SetInset(2);
  install.SetText(L"Click to Install");
  install.SetFont(Font(20));
  const Pixel outer[] = {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C};
  // Hover has inner colour 0: only the outer fill shows.
  const Pixel face[] = {0x004A47B5, 0x00040506, 0x00363395, 0x00D7D7D7};
  for (int i = 0; i < 4; ++i) {
    Enter(&install, kStates[i], 60, 30);
    canvas.Fill(kWhite);
    EXPECT_EQ(install.Draw(canvas.dc()), 1);
    EXPECT_EQ(canvas.At(50, 20), outer[i]) << i;
    EXPECT_EQ(canvas.At(51, 59), outer[i]) << i;  // the 2-pixel frame
    EXPECT_EQ(canvas.At(52, 22), face[i]) << i;
    EXPECT_EQ(canvas.At(55, 57), face[i]) << i;  // below the text, inside the face
    EXPECT_EQ(canvas.At(250, 60), kWhite);
  }
}

TEST_F(ControlsDrawTest, TitledColourButtonPlacesPictureTitleAndText) {
  GdiCanvas canvas(300, 120, kWhite);
  ButtonColorWithTitleCtrl tile(owner_.get(), 10, 10, 210, 110);
  // The same colour for every state, and no inner colours, so one background value serves all four
  // passes.
  tile.SetOuterColors(MakeColorRef(9, 9, 9), MakeColorRef(9, 9, 9), MakeColorRef(9, 9, 9), MakeColorRef(9, 9, 9));
  tile.SetPicture(Picture(62, 62, 0x00FF8000));
  // An offset from the tile's corner, then width and height. The tile starts at (10, 10), so the
  // picture begins at (25, 37) and ends at 25 + 61 = 86 and 37 + 61 = 98.
  tile.SetPictureRect(15, 27, 62, 62);
  tile.SetTitle(L"Title");
  tile.SetTitleFont(Font(16));
  tile.SetTitleRect(90, 10, 200, 40);
  tile.SetText(L"Text");
  tile.SetTextRect(90, 50, 200, 90);
  for (ControlState state : kStates) {
    Enter(&tile, state, 20, 20);
    canvas.Fill(kWhite);
    EXPECT_EQ(tile.Draw(canvas.dc()), 1);
    EXPECT_EQ(canvas.At(25, 37), 0x00FF8000u);   // picture's first pixel at (left + 15, top + 27)
    EXPECT_EQ(canvas.At(86, 98), 0x00FF8000u);   // and its last, 62 x 62
    EXPECT_EQ(canvas.At(87, 98), 0x00090909u);   // the face beside it
    // Glyph pixels depend on the font and its smoothing, so the test asks only that something was
    // drawn in the title's area. The text below has no font set and must show up all the same.
    EXPECT_GT(canvas.CountOtherThan(0x00090909, 100, 20, 210, 50), 0);  // title
    EXPECT_GT(canvas.CountOtherThan(0x00090909, 100, 60, 210, 100), 0);  // text
  }
}

TEST_F(ControlsDrawTest, CheckBoxShowsCheckedPicturesOnlyWhenTheOwnerChecksIt) {
  GdiCanvas canvas(100, 40, kWhite);
  CheckButtonCtrl box(owner_.get(), 10, 10, 24, 24);
  box.SetId(1624);
  GiveStatePictures(&box, 14, 14);
  box.SetCheckedBitmaps(Picture(14, 14, 0x00000080), Picture(14, 14, 0x00000081), Picture(14, 14, 0x00000082),
                        Picture(14, 14, 0x00000083));
  box.OnLButtonDown(15, 15);
  box.OnLButtonUp(15, 15);
  ASSERT_EQ(g_commands.size(), 1u);
  // A click only reports the command and leaves the check mark alone. If the control toggled
  // itself as well, an owner that toggles on the command would undo it.
  EXPECT_EQ(box.IsChecked(), 0);
  box.Draw(canvas.dc());
  // The pointer is still inside after the release, hence the hover picture.
  EXPECT_EQ(canvas.At(12, 12), kHoverPicture);  // still the unchecked set

  box.SetChecked(!box.IsChecked());  // what the owner does on the command
  const Pixel checked[] = {0x00000080, 0x00000081, 0x00000082, 0x00000083};
  for (int i = 0; i < 4; ++i) {
    Enter(&box, kStates[i], 15, 15);
    EXPECT_EQ(box.Draw(canvas.dc()), 1);
    EXPECT_EQ(canvas.At(12, 12), checked[i]) << i;
  }
}

TEST_F(ControlsDrawTest, CheckBoxWithoutCheckedPicturesShowsNoneWhenChecked) {
  GdiCanvas canvas(60, 40, kWhite);
  CheckButtonCtrl box(owner_.get(), 10, 10, 24, 24);
  GiveStatePictures(&box, 14, 14);
  box.SetChecked(1);
  EXPECT_EQ(box.Draw(canvas.dc()), 1);
  // There is no fallback to the unchecked pictures: a checked box without its own set paints
  // nothing, though Draw returns 1.
  EXPECT_EQ(canvas.CountOtherThan(kWhite, 0, 0, 60, 40), 0);
}

TEST_F(ControlsDrawTest, CheckBoxExPlacesBoxAndMeasuresCaption) {
  GdiCanvas canvas(300, 40, kWhite);
  CheckButtonCtrlEx accept(owner_.get(), 44, 8, 244, 28);
  GiveStatePictures(&accept, 14, 14);
  // Relative to the control at (44, 8), so the box starts at (44, 8 + 3) and its last pixel is
  // (57, 24). Column 58 is the first one beside it.
  accept.SetPictureRect(0, 3, 14, 14);
  accept.SetTextRect(20, 0, 180, 20);
  accept.SetTextFormat(kFormatLeftLine);
  accept.SetText(L"Accept");
  accept.SetFont(Font(14));
  for (ControlState state : kStates) {
    Enter(&accept, state, 50, 15);
    canvas.Fill(kWhite);
    EXPECT_EQ(accept.Draw(canvas.dc()), 1);
    // Comparing the two corners with each other works for all four states, whose pictures differ
    // in colour.
    EXPECT_EQ(canvas.At(44, 11), canvas.At(57, 24));  // the box: 14 x 14 at (44, 11)
    EXPECT_NE(canvas.At(44, 11), kWhite);
    EXPECT_EQ(canvas.At(58, 11), kWhite);
    // Read after Draw, which measures the caption. The left edge is 44 + 20 = 64 in owner
    // coordinates.
    const SkinRect text = accept.GetTextRect();
    EXPECT_EQ(text.left, 64);
    EXPECT_GT(text.Width(), 0);
    EXPECT_LT(text.Width(), 180);  // measured, not the whole box
    EXPECT_GT(canvas.CountOtherThan(kWhite, 64, 8, 244, 28), 0);
  }
}

TEST_F(ControlsDrawTest, HyperlinkWithoutHoverFontStillDrawsItsHoverText) {
  GdiCanvas canvas(200, 30, kWhite);
  HyLinkCtrlEx link(owner_.get(), 0, 0, 200, 30);
  link.SetText(L"User License Agreement");
  link.SetFont(Font(14));
  // One colour for all states, so that in Hover only the font is special. Without a hover font the
  // link must still draw its text.
  link.SetStateTextColors(MakeColorRef(25, 140, 229), MakeColorRef(25, 140, 229), MakeColorRef(25, 140, 229),
                          MakeColorRef(25, 140, 229));
  for (ControlState state : kStates) {
    Enter(&link, state, 10, 10);
    canvas.Fill(kWhite);
    EXPECT_EQ(link.Draw(canvas.dc()), 1);
    EXPECT_GT(canvas.CountOtherThan(kWhite, 0, 0, 200, 30), 0);
  }
  link.SetHoverFont(Font(14, true));
  Enter(&link, ControlState::Hover, 10, 10);
  EXPECT_EQ(link.Draw(canvas.dc()), 1);
  EXPECT_EQ(link.GetTextRect(), SkinRect{});  // links keep no text rect
}

TEST_F(ControlsDrawTest, ProgressBarPicturesFillByPosition) {
  GdiCanvas canvas(640, 20, kWhite);
  ProcessCtrl bar(owner_.get(), 0, 5, 602, 15);
  bar.SetPictures(Picture(602, 10, 0x00D7D7D7), Picture(602, 10, 0x00FA3DC8));
  bar.SetDrawBitmap(1);
  bar.SetRange(0, 100);
  struct Case {
    int position;
    int filled_until;  // exclusive
  } cases[] = {{0, 0}, {50, 301}, {100, 602}, {150, 602}};
  for (const Case& c : cases) {
    bar.SetPos(c.position);  // also draws onto the (hidden) owner window
    canvas.Fill(kWhite);
    EXPECT_EQ(bar.Draw(canvas.dc()), 1);
    // At position 0 there is no last filled column, and at 602 there is no unfilled one inside the
    // bar, so each end skips one check.
    if (c.filled_until > 0) {
      EXPECT_EQ(canvas.At(c.filled_until - 1, 10), 0x00FA3DC8u) << c.position;
    }
    if (c.filled_until < 602) {
      EXPECT_EQ(canvas.At(c.filled_until, 10), 0x00D7D7D7u) << c.position;
    }
    EXPECT_EQ(canvas.At(602, 10), kWhite) << c.position;  // never past the bar
  }
}

TEST_F(ControlsDrawTest, ProgressBarColoursKeepTheBorderVisible) {
  GdiCanvas canvas(120, 30, kWhite);
  ProcessCtrl bar(owner_.get(), 10, 5, 110, 25);
  // The bar is 100 x 20 at (10, 5), so a border of 2 leaves 12 to 108 and 7 to 23 for the inside.
  // The fill is worked out from these 96 columns, not from 100: 48 are filled and column 60 is the
  // first unfilled one.
  bar.SetBorder(2, MakeColorRef(0x11, 0x22, 0x33));
  bar.SetColors(MakeColorRef(0x4A, 0x47, 0xB5), MakeColorRef(0xD7, 0xD7, 0xD7));
  // No range was set, so the half-filled result also shows that 50 is the middle of a new bar's
  // range.
  bar.SetPos(50);
  EXPECT_EQ(bar.Draw(canvas.dc()), 1);
  EXPECT_EQ(canvas.At(10, 5), 0x00112233u);
  EXPECT_EQ(canvas.At(11, 15), 0x00112233u);
  EXPECT_EQ(canvas.At(109, 24), 0x00112233u);
  EXPECT_EQ(canvas.At(12, 7), 0x004A47B5u);   // inner 96 wide: 48 filled
  EXPECT_EQ(canvas.At(59, 22), 0x004A47B5u);
  EXPECT_EQ(canvas.At(60, 7), 0x00D7D7D7u);
  EXPECT_EQ(canvas.At(107, 22), 0x00D7D7D7u);
  EXPECT_EQ(canvas.At(108, 15), 0x00112233u);
}

TEST_F(ControlsDrawTest, StaticDrawsPictureAndCentresMessageText) {
  GdiCanvas canvas(300, 120, kWhite);
  StaticCtrl message(owner_.get(), 0, 0, 300, 100);
  // The second picture has another colour, so drawing it by mistake would show at the corner
  // checked below.
  message.SetStateBitmaps(Picture(300, 100, 0x00F7FBFD), Picture(300, 100, 0x00FF0000), nullptr, nullptr);
  message.SetDrawBitmap(1);
  message.SetText(L"Short message");
  message.SetFont(Font(14));
  message.SetTextFormat(kFormatMessage);
  message.SetTextColor(MakeColorRef(0x37, 0x37, 0x37));
  EXPECT_EQ(message.Draw(canvas.dc()), 1);
  EXPECT_EQ(canvas.At(299, 99), 0x00F7FBFDu);  // always the Normal picture
  const SkinRect measured = message.GetTextRect();
  ASSERT_GT(measured.Height(), 0);
  ASSERT_LT(measured.Height(), 100);
  // A text 16 high would start at (100 - 16) / 2 = 42, with nothing drawn above it. The extra row
  // in the last check leaves room for rounding when the remainder is odd.
  const int top = (100 - measured.Height()) / 2;
  EXPECT_EQ(canvas.CountOtherThan(0x00F7FBFD, 0, 0, 300, top), 0);
  EXPECT_GT(canvas.CountOtherThan(0x00F7FBFD, 0, top, 300, top + measured.Height()), 0);
  EXPECT_EQ(canvas.CountOtherThan(0x00F7FBFD, 0, top + measured.Height() + 1, 300, 100), 0);
}

TEST_F(ControlsDrawTest, StaticMeasuresItsLinesOnce) {
  GdiCanvas canvas(300, 120, kWhite);
  const HFONT font = Font(14);
  const std::wstring text = L"Create a desktop shortcut for the product";
  // Only 90 wide, so that the text has to wrap; with a single line the comparison of widths would
  // show little.
  StaticCtrl label(owner_.get(), 0, 0, 90, 100);
  label.SetText(text);
  label.SetFont(font);
  label.SetTextFormat(kFormatWrapped);
  label.SetMeasureLines(true);
  EXPECT_EQ(label.Draw(canvas.dc()), 1);
  const std::vector<int32_t> widths = label.GetLineWidths();
  ASSERT_GE(widths.size(), 2u);

  // The control's own font must be selected here, because the expected widths are measured with
  // whatever font the DC holds.
  ScopedSelection selection(canvas.dc(), font);
  DcTextMeasurer measurer(canvas.dc());
  // The available width is that of the measured text rectangle, not the 90 of the control.
  EXPECT_EQ(widths, ComputeLineWidths(text, label.GetTextRect().Width(), SystemDefaultLangId(), measurer));

  label.SetText(L"x");
  EXPECT_EQ(label.Draw(nullptr), 1);  // onto the owner window
  // The widths still belong to the first text, although the label now holds a single letter. Code
  // that changes the text cannot rely on them to describe the new one.
  EXPECT_EQ(label.GetLineWidths(), widths);  // not measured again
}

class DrawItemButton : public ButtonCtrl {
 public:
  using ButtonCtrl::ButtonCtrl;
  // Paints nothing, so every pixel checked below comes from DrawItem.
  int Draw(HDC) override { return 0; }
};

TEST_F(ControlsDrawTest, BoundButtonDrawsItsItem) {
  // For a child window the menu argument carries the control id, which is what Attach looks up.
  HWND child = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_OWNERDRAW, 0, 0, 100, 30, owner_.get(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(1234)), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  // Starts without owner or size; Attach takes both from the child window it finds, so the owner
  // becomes the child itself and not its parent.
  DrawItemButton button(nullptr, 0, 0, 0, 0);
  ASSERT_TRUE(button.Attach(owner_.get(), 1234));
  EXPECT_EQ(button.GetOwner(), child);
  EXPECT_EQ(button.GetRect(), CommonRect(0, 0, 100, 30));
  button.SetBorder(1, MakeColorRef(0x10, 0x20, 0x30));
  // The first colour is for the selected item, the second for any other state, as the two DrawItem
  // calls show.
  button.SetFillColors(MakeColorRef(0xAA, 0, 0), MakeColorRef(0, 0xAA, 0));
  button.SetText(L"OK");
  // SetText also has to change the caption of the bound window, not just the text kept in the
  // control.
  wchar_t caption[8] = {};
  GetWindowTextW(child, caption, 8);
  EXPECT_STREQ(caption, L"OK");

  GdiCanvas canvas(100, 30, kWhite);
  // Filled in by hand with what a WM_DRAWITEM would carry, so the drawing goes to the canvas and
  // its pixels can be read.
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = 1234;
  item.hwndItem = child;
  item.hDC = canvas.dc();
  item.rcItem = RECT{0, 0, 100, 30};
  item.itemState = ODS_SELECTED;
  button.DrawItem(item);
  EXPECT_EQ(canvas.At(0, 0), 0x00102030u);
  EXPECT_EQ(canvas.At(2, 2), 0x00AA0000u);
  item.itemState = 0;
  button.DrawItem(item);
  EXPECT_EQ(canvas.At(2, 2), 0x0000AA00u);
  canvas.Fill(kWhite);
  item.CtlID = 99;  // another item: not ours
  button.DrawItem(item);
  EXPECT_EQ(canvas.At(2, 2), kWhite);

  button.SetVisible(true);
  // IsWindowVisible also asks the parents, so a shown child of the hidden owner still reports
  // false; the second half allows for that.
  EXPECT_TRUE(IsWindowVisible(child) || !IsWindowVisible(owner_.get()));
  button.SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(child));
  // The owner has no child with this id, so Attach must report failure.
  EXPECT_FALSE(DrawItemButton(nullptr, 0, 0, 0, 0).Attach(owner_.get(), 4321));
}

TEST_F(ControlsDrawTest, PaintThreadDrawsWhileTheMouseIsRouted) {
  ButtonCtrlEx button(owner_.get(), 0, 0, 100, 30);
  GiveStatePictures(&button, 100, 30);
  button.SetText(L"OK");
  button.SetFont(Font(14));
  button.SetId(1);
  // Written by the main thread while the painter reads it, hence atomic.
  std::atomic<bool> done{false};
  std::thread painter([&] {
    GdiCanvas canvas(100, 30, kWhite);
    // Ends after 2000 frames or when the mouse loop is done. The canvas belongs to this thread
    // alone; the button is what both threads work on at the same time.
    for (int frame = 0; frame < 2000 && !done.load(); ++frame) button.Draw(canvas.dc());
  });
  // Each round hovers, presses, releases inside and leaves, which makes one command, so 300 rounds
  // must give exactly 300 however the painter's frames fall in between.
  for (int i = 0; i < 300; ++i) {
    button.OnMouseMove(10, 10);
    button.OnLButtonDown(10, 10);
    button.OnLButtonUp(10, 10);
    button.OnMouseMove(200, 10);
  }
  done = true;
  // The painter holds references to the button and the flag, so it has to end before they go out
  // of scope.
  painter.join();
  EXPECT_EQ(g_commands.size(), 300u);
}

}  // namespace
