/*
 * Checks how a ControlModel turns mouse positions into a state, a pressed flag and reported
 * clicks, with no window involved. Most multi-step tests go through RoutingOwner, which passes
 * each mouse event to its controls in turn and remembers between calls whether the button is held;
 * the others call the model directly. Clicks end up in a listener, whose record is then compared
 * with the expected command and id. The last group brings a control into each state and checks
 * that its text colour changes only when the look is applied for drawing.
 */
#include "ui/controls/control_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/controls/recording_listener.h"

namespace {

// Routes the mouse to its clickable controls the way the skinned dialogs
// do: while the button is held every move is a button-down for every
// control, otherwise a button-up, and then a move.
class RoutingOwner {
 public:
  ControlModel& Add(int32_t id, CommonRect rect) {
    controls_.push_back(std::make_unique<ControlModel>(rect));
    controls_.back()->SetId(id);
    return *controls_.back();
  }

  int Move(int32_t x, int32_t y) {
    for (auto& control : controls_) {
      if (button_held_) {
        control->TrackButtonDown(x, y);
      } else {
        // This goes out on every free move, with the real listener. A control must therefore
        // report a click only if it was pressed before, or plain hovering would record clicks.
        control->TrackButtonUp(x, y, listener);
      }
    }
    int on = 0;
    // A second pass, so that each control has settled its press before any of them updates its
    // hover. The sum is the number of controls that report the pointer on them.
    for (auto& control : controls_) on += control->TrackMouseMove(x, y);
    return on;
  }
  int Down(int32_t x, int32_t y) {
    int taken = 0;
    for (auto& control : controls_) taken += control->TrackButtonDown(x, y);
    button_held_ = taken > 0;  // no control hit: the window is dragged instead
    return taken;
  }
  int Up(int32_t x, int32_t y) {
    // Cleared whether or not a control takes the release, so that the next Move sends button-ups
    // again.
    button_held_ = false;
    int clicked = 0;
    for (auto& control : controls_) clicked += control->TrackButtonUp(x, y, listener);
    return clicked;
  }

  RecordingListener listener;

 private:
  // Held by pointer because the tests keep the references returned by Add: a second Add may move
  // the vector's storage, but not the controls.
  std::vector<std::unique_ptr<ControlModel>> controls_;
  bool button_held_ = false;
};

TEST(ControlModelTest, StartsAsANewControl) {
  ControlModel control(CommonRect(1, 2, 3, 4));
  const ControlData data = control.Snapshot();
  EXPECT_EQ(data.state, ControlState::Normal);
  EXPECT_FALSE(data.pressed);
  EXPECT_EQ(data.text_format, 0x25u);
  // While the command is -1 a click reports the id and 0. Once a command is set, it reports the
  // command and the id, as the grouped test below shows.
  EXPECT_EQ(data.command, -1);
  EXPECT_EQ(data.id, -1);
  EXPECT_TRUE(data.visible);
  EXPECT_TRUE(data.enabled);
  EXPECT_EQ(data.draw_bitmap, 0);
  EXPECT_EQ(data.text_colour, 0u);
  EXPECT_EQ(data.rect, CommonRect(1, 2, 3, 4));
}

// Both edges count, unlike in the Win32 PtInRect: 10 to 50 covers 41 columns, and two controls
// that share an edge are both hit on it.
TEST(ControlModelTest, HitTestIncludesRightAndBottomEdges) {
  ControlModel control(CommonRect(10, 10, 50, 30));
  EXPECT_TRUE(control.HitTest(50, 30));
  EXPECT_FALSE(control.HitTest(51, 30));
  EXPECT_TRUE(control.HitTest(10, 10));
  EXPECT_FALSE(control.HitTest(10, 9));
}

TEST(ControlModelTest, PressFollowsThePointer) {
  RoutingOwner owner;
  ControlModel& button = owner.Add(1614, CommonRect(100, 100, 200, 140));

  EXPECT_EQ(owner.Move(150, 120), 1);
  EXPECT_EQ(button.GetState(), ControlState::Hover);
  EXPECT_EQ(owner.Down(150, 120), 1);
  EXPECT_EQ(button.GetState(), ControlState::Pressed);

  owner.Move(250, 120);  // dragged off: the pressed look goes
  EXPECT_EQ(button.GetState(), ControlState::Normal);
  EXPECT_FALSE(button.IsPressed());

  owner.Move(160, 130);  // and comes back with the pointer
  EXPECT_EQ(button.GetState(), ControlState::Pressed);
  EXPECT_TRUE(button.IsPressed());

  // The pointer is still inside, so the release leaves Hover and not Normal.
  EXPECT_EQ(owner.Up(160, 130), 1);
  EXPECT_EQ(button.GetState(), ControlState::Hover);
  EXPECT_FALSE(button.IsPressed());
  // Exactly one entry also shows that the button-up sent by the first, free Move reported nothing.
  ASSERT_EQ(owner.listener.clicks.size(), 1u);
  EXPECT_EQ(owner.listener.clicks[0], (ClickCommand{1614, 0}));
}

TEST(ControlModelTest, ReleaseOutsideClicksNothing) {
  RoutingOwner owner;
  ControlModel& button = owner.Add(1614, CommonRect(100, 100, 200, 140));
  owner.Down(150, 120);
  owner.Move(300, 300);
  // The Move before has already taken the press away, so the release finds nothing to click.
  EXPECT_EQ(owner.Up(300, 300), 0);
  EXPECT_EQ(button.GetState(), ControlState::Normal);
  EXPECT_TRUE(owner.listener.clicks.empty());
}

TEST(ControlModelTest, ReleaseOverAnotherButtonClicksThatOne) {
  RoutingOwner owner;
  ControlModel& first = owner.Add(1, CommonRect(0, 0, 50, 20));
  ControlModel& second = owner.Add(2, CommonRect(100, 0, 150, 20));
  owner.Down(10, 10);
  // The held Move sends a button-down to both controls. It misses the first, which loses its
  // press, and hits the second, which becomes pressed though the button went down elsewhere. The
  // release then clicks id 2.
  owner.Move(120, 10);
  EXPECT_EQ(first.GetState(), ControlState::Normal);
  EXPECT_EQ(second.GetState(), ControlState::Pressed);
  EXPECT_EQ(owner.Up(120, 10), 1);
  ASSERT_EQ(owner.listener.clicks.size(), 1u);
  EXPECT_EQ(owner.listener.clicks[0].wparam, 2u);
}

TEST(ControlModelTest, PressOutsideEveryControlThenReleaseOnAButtonClicksNothing) {
  RoutingOwner owner;
  ControlModel& button = owner.Add(1, CommonRect(0, 0, 50, 20));
  EXPECT_EQ(owner.Down(300, 300), 0);  // the window would be dragged
  EXPECT_EQ(owner.Up(10, 10), 0);
  EXPECT_TRUE(owner.listener.clicks.empty());
  // Up sends no move, so the control does not turn to Hover although the pointer is on it.
  EXPECT_EQ(button.GetState(), ControlState::Normal);
}

TEST(ControlModelTest, MoveWithoutButtonHoversAndLeaves) {
  ControlModel button(CommonRect(0, 0, 10, 10));
  RecordingListener listener;
  EXPECT_EQ(button.TrackMouseMove(5, 5), 1);
  EXPECT_EQ(button.GetState(), ControlState::Hover);
  // 11 is the first column outside, since the right edge 10 still belongs to the control.
  EXPECT_EQ(button.TrackMouseMove(11, 5), 0);
  EXPECT_EQ(button.GetState(), ControlState::Normal);
  // A release without a press on this control is no click.
  EXPECT_EQ(button.TrackButtonUp(5, 5, listener), 0);
  EXPECT_TRUE(listener.clicks.empty());
}

TEST(ControlModelTest, DisabledControlIgnoresTheMouseAndKeepsItsLook) {
  RoutingOwner owner;
  ControlModel& button = owner.Add(9, CommonRect(0, 0, 50, 20));
  owner.Move(10, 10);
  ASSERT_EQ(button.GetState(), ControlState::Hover);

  button.SetEnabledWithLook(false);  // shows the disabled look at once
  EXPECT_EQ(button.GetState(), ControlState::Disabled);
  EXPECT_EQ(owner.Move(12, 12), 0);
  EXPECT_EQ(owner.Down(12, 12), 0);
  EXPECT_EQ(owner.Up(12, 12), 0);
  EXPECT_EQ(button.GetState(), ControlState::Disabled);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_TRUE(owner.listener.clicks.empty());

  button.SetEnabledWithLook(true);  // the look stays until the mouse moves
  EXPECT_EQ(button.GetState(), ControlState::Disabled);
  owner.Move(12, 12);
  EXPECT_EQ(button.GetState(), ControlState::Hover);
}

TEST(ControlModelTest, PlainSetEnabledKeepsTheState) {
  ControlModel label(CommonRect(0, 0, 50, 20));
  // Changes only the flag. A caller that wants the disabled look at once has to use
  // SetEnabledWithLook.
  label.SetEnabled(false);
  EXPECT_FALSE(label.IsEnabled());
  EXPECT_EQ(label.GetState(), ControlState::Normal);
}

TEST(ControlModelTest, InvisibleControlIgnoresClicksInsideItsRectangle) {
  RoutingOwner owner;
  ControlModel& button = owner.Add(4, CommonRect(0, 0, 50, 20));
  button.SetVisible(false);
  // A hidden control keeps its rectangle but takes no press, so the owner sees 0 here, just as for
  // a click beside every control.
  EXPECT_EQ(owner.Down(10, 10), 0);
  EXPECT_EQ(owner.Up(10, 10), 0);
  EXPECT_TRUE(owner.listener.clicks.empty());
  EXPECT_EQ(button.GetState(), ControlState::Normal);
}

TEST(ControlModelTest, GroupedControlReportsCommandAndId) {
  RoutingOwner owner;
  ControlModel& tile = owner.Add(7, CommonRect(0, 0, 50, 20));
  tile.SetCommand(1000);
  owner.Down(5, 5);
  owner.Up(5, 5);
  ASSERT_EQ(owner.listener.clicks.size(), 1u);
  EXPECT_EQ(owner.listener.clicks[0], (ClickCommand{1000, 7}));
}

// The owner's handler runs while the release is handled; it may change the
// very control that was clicked (a check box's owner checks it).
class ReenteringListener : public IClickListener {
 public:
  explicit ReenteringListener(ControlModel* control) : control_(control) {}
  void OnClick(const ClickCommand&) override {
    control_->SetText(L"clicked");
    control_->SetEnabledWithLook(false);
  }

 private:
  // Not owned; the control has to outlive every click sent to this listener.
  ControlModel* control_;
};

TEST(ControlModelTest, ListenerMayChangeTheClickedControl) {
  ControlModel button(CommonRect(0, 0, 10, 10));
  ReenteringListener listener(&button);
  button.TrackButtonDown(5, 5);
  EXPECT_EQ(button.TrackButtonUp(5, 5, listener), 1);
  EXPECT_EQ(button.GetText(), L"clicked");
  // The handler's change must be the last one. If the release set Hover after calling the
  // listener, the disabled look would be lost.
  EXPECT_EQ(button.GetState(), ControlState::Disabled);
}

struct LookCase {
  ControlState state;
  ColorRef colour;
};

class StateLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(StateLookTest, DrawingTakesTheStateTextColour) {
  ControlModel button(CommonRect(0, 0, 10, 10));
  button.SetStateTextColors(0x333333, 0x666666, 0x111111, 0x999999);
  // Differs from all four state colours, so the check before ApplyStateLook would notice a mouse
  // event that changed the colour too early.
  button.SetTextColor(0x123456);
  RecordingListener listener;
  switch (GetParam().state) {
    case ControlState::Hover:
      button.TrackMouseMove(5, 5);
      break;
    case ControlState::Pressed:
      button.TrackButtonDown(5, 5);
      break;
    case ControlState::Disabled:
      button.SetEnabledWithLook(false);
      break;
    // A new control is already Normal, so nothing has to be done.
    case ControlState::Normal:
      break;
  }
  EXPECT_EQ(button.GetTextColor(), 0x123456u);  // until it draws
  const ControlData data = button.ApplyStateLook();
  EXPECT_EQ(data.state, GetParam().state);
  EXPECT_EQ(data.text_colour, GetParam().colour);
  EXPECT_EQ(button.GetTextColor(), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Cases, StateLookTest,
                         ::testing::Values(LookCase{ControlState::Normal, 0x333333}, LookCase{ControlState::Hover, 0x666666},
                                           LookCase{ControlState::Pressed, 0x111111},
                                           LookCase{ControlState::Disabled, 0x999999}));

}  // namespace
