// The skinned message boxes under wine64, shown for real: a helper thread
// finds each box, moves the mouse onto its buttons and clicks them with
// posted mouse messages (or presses Escape), watching the faces change in
// screenshots taken from the window, and the entry function's answer is
// checked. Screenshots of every box in English, Japanese and Russian are
// kept under <build>/artifacts/ui_dialogs/ for people to look at.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/dialogs/window_capture_win.h"
#include "ui/dialogs/message_box_layout.h"
#include "ui/dialogs/message_boxes_win.h"
#include "ui/dialogs/skin_message_box_win.h"
#include "ui/text/localisation.h"

namespace {

// Runs the real modal boxes and operates them from a second thread, because the call that shows a
// box blocks the test thread until the box closes. Drive starts the helper, which finds the dialog
// by the test thread's id, waits for its first paint and runs the case's script of posted input.
// The box's own message loop handles that input, the entry function returns, and Drive joins the
// helper before handing back the answer and the collected problems. Button positions mostly come
// from the layout functions, and colours read from screenshots show when a face has changed.
constexpr wchar_t kArtifacts[] = NORVIK_DIALOGS_ARTIFACTS;
// Colours here are 0x00RRGGBB, as Capture::At returns them. A Windows colour reference has red and
// blue swapped, so this same colour is 0xB5474A there.
constexpr Pixel kFaceNormal = 0x4A47B5;
constexpr Pixel kFaceHover = 0x5D5AC1;
constexpr Pixel kFacePressed = 0x363395;
constexpr Pixel kTitleBar = 0x4A47B5;
constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kButtonBar = 0xF7FBFD;
constexpr Pixel kUninstallBody = 0xF2F3F5;

// The order matters: Select uses the enumerator's value as an index into its list of language ids.
enum class Language { English, Japanese, Russian };

// The tag becomes part of the screenshot file names, so each language needs its own or its
// pictures would overwrite another's.
const wchar_t* LanguageTag(Language language) {
  switch (language) {
    case Language::Japanese:
      return L"ja";
    case Language::Russian:
      return L"ru";
    default:
      return L"en";
  }
}

void Select(Language language) {
  // Windows language ids for English, Japanese and Russian, in the order of the enum.
  const uint32_t ids[] = {0x0409, 0x0411, 0x0419};
  SelectLanguage(L"Norvik Screen Recorder", ids[static_cast<int>(language)]);
}

// Polls `done` every 10 ms for at most five seconds.
bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

// Returns the centre as an empty rectangle, so callers read the point from left and top. For {380,
// 217, 480, 249} that is (430, 233).
SkinRect Centre(const SkinRect& rect) {
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  return SkinRect{x, y, x, y};
}

// Runs on the helper thread while the box runs modally on the test thread.
// Problems are collected, not asserted, and the box is always closed.
class BoxDriver {
 public:
  // Takes the id of the thread that shows the box, since windows are searched for by the thread
  // that created them.
  explicit BoxDriver(DWORD box_thread) : box_thread_(box_thread) {}

  bool FindBox() {
    const bool found = WaitUntil([this] {
      // The callback writes the handle only on a match, so it is cleared before each search to
      // keep "not found" recognisable.
      window_ = nullptr;
      EnumThreadWindows(box_thread_, &BoxDriver::TakeDialog, reinterpret_cast<LPARAM>(&window_));
      return window_ != nullptr;
    });
    if (!found) return Fail("no message box appeared");
    // The first frame has been painted when the title bar shows.
    if (!WaitForPixel(5, 5, kTitleBar)) return Fail("the box never painted its title bar");
    return true;
  }

  HWND window() const { return window_; }

  // Mouse over (x, y), then waits until (face_x, face_y) shows `face`.
  bool Hover(const SkinRect& button, Pixel face) {
    // Posted mouse messages carry client coordinates, the same system the layout rectangles use.
    // The face is sampled 6 pixels in from the left and halfway down a 32-pixel button, away from
    // the middle where a caption could cover it: for a button at (190, 182) that is (196, 198).
    const SkinRect at = Centre(button);
    PlaceCursor(at.left, at.top);
    PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(at.left, at.top));
    return WaitForPixel(button.left + 6, button.top + 16, face) || Fail("hover face not shown");
  }
  bool Press(const SkinRect& button, Pixel face) {
    const SkinRect at = Centre(button);
    // Does not move the pointer, so scripts hover over the button first.
    PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.left, at.top));
    return WaitForPixel(button.left + 6, button.top + 16, face) || Fail("pressed face not shown");
  }
  void Release(const SkinRect& button) {
    // Does not wait for anything, because releasing normally ends the box; Finish does the
    // waiting.
    const SkinRect at = Centre(button);
    PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(at.left, at.top));
  }
  // A full click without looking at faces (close button, check box).
  void Click(const SkinRect& control) {
    // Posted messages keep their order in the window's queue, so move, down and up need no waiting
    // in between.
    const SkinRect at = Centre(control);
    PlaceCursor(at.left, at.top);
    PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(at.left, at.top));
    PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.left, at.top));
    PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(at.left, at.top));
  }
  void Escape() {
    // The low word is the repeat count and the next byte is the scan code of Escape, both 1. The
    // key-up value also sets the two top bits, which mark a key that was down and is now released.
    PostMessageW(window_, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(window_, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  }

  bool Shot(const std::wstring& name) {
    Capture capture;
    if (!CaptureClient(window_, &capture)) return Fail("no screenshot");
    // Stored before the file is written, so LastShot has the picture even if saving fails.
    last_ = capture;
    return SaveBmp(capture, std::wstring(kArtifacts) + L"\\" + name + L".bmp") || Fail("screenshot not written");
  }
  const Capture& LastShot() const { return last_; }

  // Makes sure the box ends even when a step failed.
  void Finish() {
    // A null handle means no box was ever found, so there is nothing to wait for. Otherwise the
    // wait lasts until the handle stops being a window, which covers scripts whose last click has
    // been posted but not yet handled.
    if (window_ != nullptr && !WaitUntil([this] { return !IsWindow(window_); })) {
      Fail("the box did not close");
      PostMessageW(window_, WM_COMMAND, IDCANCEL, 0);
    }
  }

  // Always returns false, so a step can record a problem and report failure in one expression, as
  // in "wait || Fail(...)".
  bool Fail(const std::string& what) {
    problems_.push_back(what);
    return false;
  }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  // Called for each top-level window of the box's thread. TRUE continues the search and FALSE ends
  // it at the first visible window of class #32770, the system's dialog class. A dialog that is
  // still hidden is passed over and found on a later poll.
  static BOOL CALLBACK TakeDialog(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }

  // The real pointer goes there too, so moves that the system makes up from
  // the pointer agree with the posted ones.
  void PlaceCursor(int x, int y) {
    // SetCursorPos expects screen coordinates, while the scripts work in client coordinates.
    POINT point{x, y};
    ClientToScreen(window_, &point);
    SetCursorPos(point.x, point.y);
  }

  bool WaitForPixel(int x, int y, Pixel expected) {
    // Takes a new screenshot on every poll. A point outside the window reads as 0xFF000000, which
    // equals none of the expected colours, so a bad position times out instead of matching.
    return WaitUntil([&] {
      Capture capture;
      return CaptureClient(window_, &capture) && capture.At(x, y) == expected;
    });
  }

  DWORD box_thread_;
  HWND window_ = nullptr;
  Capture last_;
  std::vector<std::string> problems_;
};

// Runs `script` on a helper thread while `show` runs the box here.
template <typename Result>
Result Drive(const std::function<Result()>& show, const std::function<void(BoxDriver&)>& script,
             std::vector<std::string>* problems) {
  // The id must be read here, on the thread that will show the box; inside the helper it would
  // name the wrong thread.
  BoxDriver driver(GetCurrentThreadId());
  std::thread helper([&] {
    if (driver.FindBox()) script(driver);
    driver.Finish();
  });
  // Blocks while the box runs its message loop, which is what delivers the helper's posted input.
  const Result result = show();
  // The helper uses the driver and the script by reference, so it has to end before they go away.
  // After the join, the problems and whatever the script stored in the test's variables can be
  // read without a lock.
  helper.join();
  *problems = driver.problems();
  return result;
}

std::wstring Text(TextKey key) { return GetString(key); }

class MessageBoxesTest : public ::testing::Test {
 protected:
  // The selected language outlasts a single test, so each one starts again from English.
  void SetUp() override { Select(Language::English); }
};

// ShowMessageBox: its button, the close button and Escape.
TEST_F(MessageBoxesTest, ShowMessageBoxAnswersPerWayOfClosing) {
  const SkinMessageBoxLayout layout = LayoutSkinMessageBox(480, 225, MessageIconKind::Warning, ButtonMode::OneCentred);
  const struct {
    const char* name;
    std::function<void(BoxDriver&)> script;
    int expected;
  } cases[] = {
      {"button",
       [&](BoxDriver& d) {
         // Each step runs only if the one before showed its face, so a missing hover face is
         // reported as such and not hidden by a later click.
         if (d.Hover(layout.button1, kFaceHover) && d.Press(layout.button1, kFacePressed)) d.Release(layout.button1);
       },
       1629},
      {"close button", [&](BoxDriver& d) { d.Click(layout.close); }, 1612},
      {"escape", [](BoxDriver& d) { d.Escape(); }, 1628},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    // This entry function passes the closing command through unchanged, so the three ways of
    // closing give three different answers.
    const int result = Drive<int>(
        [] { return ShowMessageBox(nullptr, L"", Text(text_key::kRestartRequired), Text(text_key::kOk)); },
        c.script, &problems);
    EXPECT_EQ(result, c.expected) << c.name;
    for (const std::string& problem : problems) ADD_FAILURE() << c.name << ": " << problem;
  }
}

TEST_F(MessageBoxesTest, AskMessageBoxAnswersPerWayOfClosing) {
  // Unlike ShowMessageBox, this one has only two answers: the close button (1612) and Escape
  // (1628) both come back as 1630, the same as button 2.
  const SkinMessageBoxLayout layout = LayoutSkinMessageBox(480, 225, MessageIconKind::Warning, ButtonMode::TwoButtons);
  const struct {
    const char* name;
    std::function<void(BoxDriver&)> script;
    int expected;
  } cases[] = {
      {"button 1", [&](BoxDriver& d) { d.Click(layout.button1); }, 1629},
      {"button 2",
       [&](BoxDriver& d) {
         if (d.Hover(layout.button2, kFaceHover) && d.Press(layout.button2, kFacePressed)) d.Release(layout.button2);
       },
       1630},
      {"close button", [&](BoxDriver& d) { d.Click(layout.close); }, 1630},
      {"escape", [](BoxDriver& d) { d.Escape(); }, 1630},
      // Pressed on button 1, released on button 2: the press follows the
      // pointer and button 2 is clicked.
      {"press follows the pointer",
       [&](BoxDriver& d) {
         const SkinRect from = Centre(layout.button1);
         const SkinRect to = Centre(layout.button2);
         PostMessageW(d.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.left, from.top));
         PostMessageW(d.window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.left, to.top));
         PostMessageW(d.window(), WM_LBUTTONUP, 0, MAKELPARAM(to.left, to.top));
       },
       1630},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    const int result = Drive<int>(
        [] {
          return AskMessageBox(nullptr, L"", Text(text_key::kConfirmCancelProcess), Text(text_key::kYes),
                               Text(text_key::kNo));
        },
        c.script, &problems);
    EXPECT_EQ(result, c.expected) << c.name;
    for (const std::string& problem : problems) ADD_FAILURE() << c.name << ": " << problem;
  }
}

std::wstring AdministratorMessage() {
  // Three strings joined so that the closing question stands apart after an empty line.
  return Text(text_key::kUacExplanation) + L"\n" + Text(text_key::kUacSafety) + L"\n\n" +
         Text(text_key::kUacContinueQuestion);
}

TEST_F(MessageBoxesTest, SizedBoxPlacesButtonsAndIconForItsSize) {
  // Written out as numbers instead of asking the layout function, so the drawn pixels are checked
  // against independent positions. They match the 600 x 260 case of the layout tests.
  const SkinRect button1{380, 217, 480, 249};
  const SkinRect button2{490, 217, 590, 249};
  const SkinRect icon{20, 96, 72, 148};
  Capture shot;
  std::vector<std::string> problems;
  RECT window_rect{};
  const int result = Drive<int>(
      [] {
        return AskMessageBoxSized(nullptr, L"", AdministratorMessage(), Text(text_key::kContinue),
                                  Text(text_key::kAbort), 600, 260);
      },
      [&](BoxDriver& d) {
        // Everything read from the window has to be taken before the click, since the handle is
        // gone once the box closes.
        GetWindowRect(d.window(), &window_rect);
        if (d.Shot(L"sized_600x260_probe")) shot = d.LastShot();
        d.Click(button1);
      },
      &problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  EXPECT_EQ(result, 1629);
  EXPECT_EQ(window_rect.right - window_rect.left, 600);
  EXPECT_EQ(window_rect.bottom - window_rect.top, 260);
  // Without a screenshot the width is 0 and every pixel lookup below would return the out-of-range
  // value, so the test stops here.
  ASSERT_EQ(shot.width, 600);
  // Button faces exactly inside their rectangles (corners are rounded).
  for (const SkinRect& button : {button1, button2}) {
    // Right and bottom are exclusive: for button 1 the last face column is 479, and column 480
    // must already show the bar. The inner points lie 5 pixels in from the sides to miss the
    // rounded corners.
    EXPECT_EQ(shot.At(button.left + 5, button.top + 1), kFaceNormal);
    EXPECT_EQ(shot.At(button.right - 6, button.bottom - 2), kFaceNormal);
    EXPECT_EQ(shot.At(button.left - 1, button.top + 16), kButtonBar);
    EXPECT_EQ(shot.At(button.right, button.top + 16), kButtonBar);
    EXPECT_EQ(shot.At(button.left + 50, button.top - 1), kButtonBar);
  }
  // The question picture covers its 52 x 52 rectangle and nothing beside it.
  int drawn = 0;
  // Counts the pixels that are not white. The area has 52 * 52 = 2704, and more than 300 shows
  // that a picture was drawn without fixing its exact content.
  for (int y = icon.top; y < icon.bottom; ++y) {
    for (int x = icon.left; x < icon.right; ++x) drawn += shot.At(x, y) != kWhite ? 1 : 0;
  }
  EXPECT_GT(drawn, 300);
  // Looks at the columns just outside, 19 and 72, from two rows above the picture to two rows
  // below it, so a picture drawn too wide or shifted sideways is caught.
  for (int y = icon.top - 2; y < icon.bottom + 2; ++y) {
    EXPECT_EQ(shot.At(icon.left - 1, y), kWhite) << y;
    EXPECT_EQ(shot.At(icon.right, y), kWhite) << y;
  }
}

TEST_F(MessageBoxesTest, UninstallBoxConfirmsOnlyOnRemove) {
  const UninstallBoxLayout layout = LayoutUninstallBox();
  // Only the square at the left end of the check box row: {20, 101, 34, 115}, clicked at its
  // centre (27, 108).
  const SkinRect check{layout.check_box.left, layout.check_box.top + 3, layout.check_box.left + 14,
                       layout.check_box.top + 17};
  const struct {
    const char* name;
    std::function<void(BoxDriver&)> script;
    bool confirmed;
    bool remove_configuration;
  } cases[] = {
      {"remove", [&](BoxDriver& d) { d.Click(layout.remove); }, true, false},
      {"check twice, remove",
       [&](BoxDriver& d) {
         // Two clicks cancel each other out, which shows that the control toggles and does not
         // merely switch on.
         d.Click(check);
         d.Click(check);
         d.Click(layout.remove);
       },
       true, false},
      {"check, remove",
       [&](BoxDriver& d) {
         d.Click(check);
         d.Click(layout.remove);
       },
       true, true},
      {"cancel", [&](BoxDriver& d) { d.Click(layout.cancel); }, false, false},
      {"close button", [&](BoxDriver& d) { d.Click(layout.close); }, false, false},
      {"escape", [](BoxDriver& d) { d.Escape(); }, false, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    // Starts as the opposite of the expected value, so the case passes only if AskUninstall writes
    // the flag, also when the user backs out.
    bool remove_configuration = !c.remove_configuration;
    const bool confirmed =
        Drive<bool>([&] { return AskUninstall(nullptr, &remove_configuration); }, c.script, &problems);
    EXPECT_EQ(confirmed, c.confirmed) << c.name;
    EXPECT_EQ(remove_configuration, c.remove_configuration) << c.name;
    for (const std::string& problem : problems) ADD_FAILURE() << c.name << ": " << problem;
  }
}

TEST_F(MessageBoxesTest, BoxOwnedByAWindowDisablesItWhileOpen) {
  // Uses the system's STATIC class, so no window class has to be registered for a plain owner.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  // Both this and box_owner start with values that fail the checks, so a script that never ran
  // cannot pass.
  bool owner_enabled_while_open = true;
  HWND box_owner = nullptr;
  std::vector<std::string> problems;
  const SkinMessageBoxLayout layout = LayoutSkinMessageBox(480, 225, MessageIconKind::Warning, ButtonMode::OneCentred);
  const int result = Drive<int>([&] { return ShowMessageBox(owner, L"Owned", L"Owned box", L"OK"); },
                                [&](BoxDriver& d) {
                                  owner_enabled_while_open = IsWindowEnabled(owner) != FALSE;
                                  box_owner = GetWindow(d.window(), GW_OWNER);
                                  d.Click(layout.button1);
                                },
                                &problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  EXPECT_EQ(result, 1629);
  EXPECT_EQ(box_owner, owner);
  EXPECT_FALSE(owner_enabled_while_open);
  // The owner must be usable again as soon as the entry function has returned.
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(MessageBoxesTest, OnlyOneBoxOfAClassRunsAtATime) {
  // A second box asked for while one runs is not shown and answers "no command".
  int nested = 0;
  std::vector<std::string> problems;
  const SkinMessageBoxLayout layout = LayoutSkinMessageBox(480, 225, MessageIconKind::Warning, ButtonMode::OneCentred);
  const int result = Drive<int>([] { return ShowMessageBox(nullptr, L"", L"First", L"OK"); },
                                [&](BoxDriver& d) {
                                  // This call is made on the helper thread while the first box
                                  // runs on the test thread, so the limit holds across threads. It
                                  // has to return at once, because the click that ends the first
                                  // box comes after it.
                                  nested = ShowMessageBox(nullptr, L"", L"Second", L"OK");
                                  d.Click(layout.button1);
                                },
                                &problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  EXPECT_EQ(result, 1629);
  // The refusal has the same value as closing with Escape; a caller cannot tell the two apart by
  // the number.
  EXPECT_EQ(nested, 1628);
}

// Screenshots of every kind in three languages, normal, hovered and pressed.
TEST_F(MessageBoxesTest, ScreenshotsInThreeLanguages) {
  // The result is ignored because the directory may already exist from an earlier run.
  CreateDirectoryW(kArtifacts, nullptr);
  const Language languages[] = {Language::English, Language::Japanese, Language::Russian};
  for (Language language : languages) {
    // Has to come before the boxes are shown, as their texts are looked up in the language
    // selected at that moment.
    Select(language);
    const std::wstring tag = LanguageTag(language);
    std::vector<std::string> problems;

    const SkinMessageBoxLayout one = LayoutSkinMessageBox(480, 225, MessageIconKind::Warning, ButtonMode::OneCentred);
    Drive<int>([] { return ShowMessageBox(nullptr, L"", Text(text_key::kNotEnoughSpace), Text(text_key::kOk)); },
               [&](BoxDriver& d) {
                 d.Shot(L"show_" + tag);
                 // Hover comes before press because pressing does not move the pointer. The
                 // release below is unconditional, so the box is still ended when a face did not
                 // show.
                 if (d.Hover(one.button1, kFaceHover)) d.Shot(L"show_" + tag + L"_hover");
                 if (d.Press(one.button1, kFacePressed)) d.Shot(L"show_" + tag + L"_pressed");
                 d.Release(one.button1);
               },
               &problems);

    const SkinMessageBoxLayout two = LayoutSkinMessageBox(480, 225, MessageIconKind::Warning, ButtonMode::TwoButtons);
    Drive<int>(
        [] {
          return AskMessageBox(nullptr, L"", Text(text_key::kConfirmCancelProcess), Text(text_key::kYes),
                               Text(text_key::kNo));
        },
        [&](BoxDriver& d) {
          if (d.Hover(two.button2, kFaceHover)) d.Shot(L"ask_" + tag + L"_hover");
          d.Click(two.button2);
        },
        &problems);

    Drive<int>(
        [] {
          return AskMessageBoxSized(nullptr, L"", AdministratorMessage(), Text(text_key::kContinue),
                                    Text(text_key::kAbort), 600, 260);
        },
        [&](BoxDriver& d) {
          d.Shot(L"sized_" + tag);
          // Button 2 of the 600 x 260 box, clicked at (540, 233).
          d.Click(SkinRect{490, 217, 590, 249});
        },
        &problems);

    const UninstallBoxLayout uninstall = LayoutUninstallBox();
    bool remove = false;
    Drive<bool>([&] { return AskUninstall(nullptr, &remove); },
                [&](BoxDriver& d) {
                  // Ticks the check box so that the picture shows it set. The hover that follows
                  // waits for its face, and as messages are handled in order, the tick has been
                  // processed by then.
                  d.Click(SkinRect{20, 101, 34, 115});
                  d.Hover(uninstall.cancel, kFaceHover);
                  d.Shot(L"uninstall_" + tag);
                  d.Click(uninstall.cancel);
                },
                &problems);
    for (const std::string& problem : problems) ADD_FAILURE() << "language " << static_cast<int>(language) << ": " << problem;
  }
  // Puts the language back for code that runs afterwards without this fixture.
  Select(Language::English);
}

}  // namespace
