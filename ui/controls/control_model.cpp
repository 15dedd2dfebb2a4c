/*
 * Holds a control's fields behind one mutex and turns mouse positions into visual states and
 * clicks. The getters, setters and Track functions lock for themselves, and the mutex is not
 * recursive, so code that already holds it must use data_ or the Locked helpers. Drawing works on
 * a copy from Snapshot or ApplyStateLook, which keeps it consistent while another thread routes
 * the mouse.
 */
#include "ui/controls/control_model.h"

#include <utility>

// Needs no lock, as no other thread can know the object yet.
ControlModel::ControlModel(const CommonRect& rect) { data_.rect = rect; }

ControlModel::~ControlModel() = default;

void ControlModel::SetId(int32_t id) {
  auto lock = Lock();
  data_.id = id;
}

int32_t ControlModel::GetId() const {
  auto lock = Lock();
  return data_.id;
}

void ControlModel::SetCommand(int32_t command) {
  auto lock = Lock();
  data_.command = command;
}

int32_t ControlModel::GetCommand() const {
  auto lock = Lock();
  return data_.command;
}

void ControlModel::SetText(const std::wstring& text) {
  auto lock = Lock();
  data_.text = text;
}

std::wstring ControlModel::GetText() const {
  auto lock = Lock();
  return data_.text;
}

void ControlModel::SetTextColor(ColorRef colour) {
  auto lock = Lock();
  data_.text_colour = colour;
}

ColorRef ControlModel::GetTextColor() const {
  auto lock = Lock();
  return data_.text_colour;
}

void ControlModel::SetTextFormat(TextFormat format) {
  auto lock = Lock();
  data_.text_format = format;
}

TextFormat ControlModel::GetTextFormat() const {
  auto lock = Lock();
  return data_.text_format;
}

void ControlModel::SetVisible(bool visible) {
  auto lock = Lock();
  data_.visible = visible;
}

bool ControlModel::IsVisible() const {
  auto lock = Lock();
  return data_.visible;
}

void ControlModel::SetEnabled(bool enabled) {
  auto lock = Lock();
  data_.enabled = enabled;
}

bool ControlModel::IsEnabled() const {
  auto lock = Lock();
  return data_.enabled;
}

CommonRect ControlModel::GetRect() const {
  auto lock = Lock();
  return data_.rect;
}

void ControlModel::SetRect(const CommonRect& rect) {
  auto lock = Lock();
  data_.rect = rect;
}

SkinRect ControlModel::GetTextRect() const {
  auto lock = Lock();
  return data_.text_rect;
}

void ControlModel::SetDrawnTextRect(const SkinRect& rect) {
  auto lock = Lock();
  data_.text_rect = rect;
}

// Looks at the rectangle only; unlike the Track functions, it also answers for a hidden or
// disabled control.
bool ControlModel::HitTest(int32_t x, int32_t y) const {
  auto lock = Lock();
  return data_.rect.Contains(x, y);
}

void ControlModel::SetDrawBitmap(int32_t draw) {
  auto lock = Lock();
  data_.draw_bitmap = draw;
}

int32_t ControlModel::GetDrawBitmap() const {
  auto lock = Lock();
  return data_.draw_bitmap;
}

// Leaves the current text colour as it is; the new set takes effect at the next ApplyStateLook.
void ControlModel::SetStateTextColors(ColorRef normal, ColorRef hover, ColorRef pressed, ColorRef disabled) {
  auto lock = Lock();
  data_.state_text_colours = {normal, hover, pressed, disabled};
}

ControlState ControlModel::GetState() const {
  auto lock = Lock();
  return data_.state;
}

bool ControlModel::IsPressed() const {
  auto lock = Lock();
  return data_.pressed;
}

ControlData ControlModel::Snapshot() const {
  auto lock = Lock();
  return data_;
}

// The colour is chosen and the fields copied under one lock, so a mouse event on another thread
// cannot slip in between and pair one state with another state's colour.
ControlData ControlModel::ApplyStateLook() {
  auto lock = Lock();
  if (IsDrawableState(data_.state)) data_.text_colour = data_.state_text_colours[StateIndex(data_.state)];
  return data_;
}

void ControlModel::SetEnabledWithLook(bool enabled) {
  auto lock = Lock();
  // Written directly, because SetEnabled would lock the mutex a second time and, being virtual,
  // may lead back here.
  data_.enabled = enabled;
  if (!enabled) data_.state = ControlState::Disabled;
}

// The caller must hold the lock. Flag and look change together, so no reader sees a dropped press
// that still looks Pressed.
void ControlModel::ReleaseLocked(ControlState look) {
  data_.pressed = false;
  data_.state = look;
}

int ControlModel::TrackMouseMove(int32_t x, int32_t y) {
  auto lock = Lock();
  if (!ReactsLocked()) return 0;
  if (!data_.rect.Contains(x, y)) {
    // Leaving forgets the press. Press inside, move off, move back and release: pressed is already
    // false, so no click is reported unless TrackButtonDown ran again on the control in between.
    ReleaseLocked(ControlState::Normal);
    return 0;
  }
  // A move says nothing about the button, so the stored flag decides; without it, the first small
  // move during a press would show Hover.
  data_.state = data_.pressed ? ControlState::Pressed : ControlState::Hover;
  return 1;
}

int ControlModel::TrackButtonDown(int32_t x, int32_t y) {
  auto lock = Lock();
  if (!ReactsLocked()) return 0;
  if (!data_.rect.Contains(x, y)) {
    ReleaseLocked(ControlState::Normal);
    return 0;
  }
  data_.pressed = true;
  data_.state = ControlState::Pressed;
  return 1;
}

int ControlModel::TrackButtonUp(int32_t x, int32_t y, IClickListener& listener) {
  // Declared outside the locked scope so that it can be filled under the lock and used after it.
  ClickCommand click;
  {
    auto lock = Lock();
    // A release with no recorded press is ignored and leaves the look unchanged.
    if (!ReactsLocked() || !data_.pressed) return 0;
    if (!data_.rect.Contains(x, y)) {
      ReleaseLocked(ControlState::Normal);
      return 0;
    }
    // The press ends before the click is reported, so a handler that causes another release finds
    // no press and cannot trigger a second click. Id and command are read under the same lock and
    // therefore belong together.
    ReleaseLocked(ControlState::Hover);
    click = ClickCommandFor(data_.id, data_.command);
  }
  // The owner's handler runs before the release returns, without our lock:
  // it may change this very control.
  listener.OnClick(click);
  // Tells that the click was completed, not that it was received: a listener with a null owner
  // sends nothing, and the result is still 1.
  return 1;
}
