#pragma once
// The data and the interactive behaviour every skinned control shares,
// without any system handle: rectangle, text, per-state text colours, flags,
// the visual state and the click state machine. The Windows control classes
// (common_ctrl_win.h) add the owner window, font and pictures and draw.
//
// Click state machine (used by clickable controls only; the others never
// call the Track* operations). Each handler does nothing and returns 0 while
// the control is disabled or invisible.
//   TrackMouseMove   on the control: Pressed if pressed, else Hover; 1.
//                    off: Normal, press dropped; 0.
//   TrackButtonDown  on the control: pressed, Pressed; 1.
//                    off: Normal, press dropped; 0.
//   TrackButtonUp    not pressed: 0. Off: press dropped, Normal; 0.
//                    On: press dropped, Hover, click reported; 1.
// The owner also calls TrackButtonDown for every move while the button is
// held, so the press follows the pointer from control to control and a
// release over a clickable control clicks that one.
//
// Threads: every operation may be called from any thread; one mutex guards
// all fields (a dialog's paint thread draws while its window thread routes
// the mouse). Click listeners run after the mutex is released.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "ui/controls/click_command.h"
#include "ui/skin/common_rect.h"
#include "ui/skin/control_state.h"
#include "ui/skin/skin_colour.h"
#include "ui/skin/text_format.h"

// A consistent copy of a control's portable fields, taken for one drawing.
struct ControlData {
  ControlState state = ControlState::Normal;
  bool pressed = false;
  std::array<ColorRef, kControlStateCount> state_text_colours{};
  TextFormat text_format = kFormatCentredLine;
  int32_t command = -1;
  int32_t id = -1;
  CommonRect rect;
  std::wstring text;
  bool visible = true;
  bool enabled = true;
  int32_t draw_bitmap = 0;
  ColorRef text_colour = 0;
  SkinRect text_rect;
};

class ControlModel {
 public:
  explicit ControlModel(const CommonRect& rect);
  virtual ~ControlModel();
  ControlModel(const ControlModel&) = delete;
  ControlModel& operator=(const ControlModel&) = delete;

  void SetId(int32_t id);
  int32_t GetId() const;
  void SetCommand(int32_t command);
  int32_t GetCommand() const;
  virtual void SetText(const std::wstring& text);
  virtual std::wstring GetText() const;
  // The colour the next text drawing uses (clickable controls replace it by
  // their state's colour when they draw).
  void SetTextColor(ColorRef colour);
  ColorRef GetTextColor() const;
  void SetTextFormat(TextFormat format);
  TextFormat GetTextFormat() const;
  virtual void SetVisible(bool visible);
  bool IsVisible() const;
  // Stores the flag only; clickable controls override it with
  // SetEnabledWithLook.
  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const;
  CommonRect GetRect() const;
  void SetRect(const CommonRect& rect);
  SkinRect GetTextRect() const;
  // Where the last drawing put (or measured) the text; set by Draw.
  void SetDrawnTextRect(const SkinRect& rect);
  // Right and bottom edges count as inside.
  bool HitTest(int32_t x, int32_t y) const;
  void SetDrawBitmap(int32_t draw);
  int32_t GetDrawBitmap() const;
  void SetStateTextColors(ColorRef normal, ColorRef hover, ColorRef pressed, ColorRef disabled);
  ControlState GetState() const;
  bool IsPressed() const;

  ControlData Snapshot() const;
  // Makes the current state's text colour the current text colour (a state
  // outside the four keeps the colour) and returns the fields as they then
  // are: the first step of drawing a clickable control.
  ControlData ApplyStateLook();

  // Clickable controls' SetEnabled: disabling also shows the Disabled look
  // at once; enabling keeps the look until the next mouse move recomputes it.
  void SetEnabledWithLook(bool enabled);
  int TrackMouseMove(int32_t x, int32_t y);
  int TrackButtonDown(int32_t x, int32_t y);
  int TrackButtonUp(int32_t x, int32_t y, IClickListener& listener);

 protected:
  // For subclasses' own fields, which share this control's mutex. Never
  // held while calling out (listeners, drawing).
  std::unique_lock<std::mutex> Lock() const { return std::unique_lock<std::mutex>(mutex_); }

 private:
  bool ReactsLocked() const { return data_.enabled && data_.visible; }
  void ReleaseLocked(ControlState look);

  mutable std::mutex mutex_;
  ControlData data_;
};
