#pragma once
// The installing animation's pace: no faster than the display shows
// frames. The paint thread looks every 10 ms, but a display refreshing 60
// times a second never shows a frame drawn between two of its refreshes,
// so drawing one costs processor time for nothing.
#include <cstdint>

class FramePacer {
 public:
  // What a display that does not say its rate (or says something no
  // display does) is taken to refresh at.
  static constexpr int kDefaultRefreshHz = 60;
  static constexpr int kLowestRefreshHz = 24;
  static constexpr int kHighestRefreshHz = 500;

  // `refresh_hz` as the display reports it; 0 and 1 mean "the hardware's
  // default" on Windows and take the default rate. Frames never come
  // closer than `shortest_interval_ms` (the page's own pace), however fast
  // the display.
  FramePacer(int refresh_hz, int shortest_interval_ms);

  double IntervalMs() const { return interval_ms_; }

  // Whether a frame is due at `now_ms`, and if so counts it taken. The next
  // one is due an interval after this one was due, so ticks that do not
  // divide the interval keep the display's pace on average; a caller that
  // fell behind by more than an interval starts afresh from now.
  bool TakeFrame(int64_t now_ms);

  // Whole milliseconds from `now_ms` until the next frame is due (0 when
  // it is due now).
  int64_t MsUntilNext(int64_t now_ms) const;

 private:
  double interval_ms_;
  double next_due_ms_ = 0;
  bool started_ = false;
};
