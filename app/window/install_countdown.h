#pragma once
// The options page's auto-start countdown. Timer 1 ticks once a second; the
// label shows 30, 29, ... 0 and the tick that shows 0 starts the
// installation (31 ticks after Start). Opening the options panel or pressing
// Install stops it for good: closing the panel does not bring it back.
//
// The class is the arithmetic only; the window owns the timer, sets the
// label text and calls OnBtnInstall when a tick fires.
//
// Threads: window thread only (timer messages and commands); not
// synchronised.
#include <string>

class InstallCountdown {
 public:
  static constexpr int kStartSeconds = 30;
  static constexpr int kTickIntervalMs = 1000;

  struct Tick {
    bool counted = false;  // false: the countdown was not running, show and do nothing
    int shown = 0;         // the number the label shows on this tick
    bool fires = false;    // this tick starts the installation (and ends the countdown)
  };

  // Starts counting from 30. Only the first Start counts: after Stop or after
  // the countdown fired it answers false and nothing runs. True means the
  // caller starts its timer.
  bool Start();

  // One timer tick. A tick that arrives when the countdown is not running
  // (a timer message already queued when it stopped) counts nothing and never
  // fires, so the installation cannot start twice.
  Tick OnTick();

  // Stops for good; the caller kills its timer.
  void Stop();

  bool Running() const { return state_ == State::Running; }

 private:
  enum class State { NotStarted, Running, Over };

  State state_ = State::NotStarted;
  int remaining_ = kStartSeconds;
};

// `text_template` (language key 53, "Installation will start automatically in
// XXX seconds.") with every "XXX" replaced by `seconds`.
std::wstring CountdownText(const std::wstring& text_template, int seconds);
