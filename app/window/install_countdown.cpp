/*
 * OnTick reports the number before lowering it, and the state only moves forward, so Start and
 * OnTick change nothing once the countdown is over.
 */
#include "app/window/install_countdown.h"

#include "ui/text/placeholder.h"

bool InstallCountdown::Start() {
  if (state_ != State::NotStarted) return false;
  state_ = State::Running;
  remaining_ = kStartSeconds;
  return true;
}

InstallCountdown::Tick InstallCountdown::OnTick() {
  Tick tick;
  if (state_ != State::Running) return tick;
  tick.counted = true;
  tick.shown = remaining_;
  --remaining_;
  // The tick that shows 0 takes the count to -1 and fires; the one before showed 1.
  if (remaining_ < 0) {
    tick.fires = true;
    state_ = State::Over;
  }
  return tick;
}

void InstallCountdown::Stop() { state_ = State::Over; }

std::wstring CountdownText(const std::wstring& text_template, int seconds) {
  return ReplaceEvery(text_template, kSecondsPlaceholder, std::to_wstring(seconds));
}
