#pragma once
// The hand-over of composed frames from the thread that renders animation
// frames (the producer) to the thread that paints the window (the painter):
// two slots, each with a ready flag. The producer fills the slot it is on
// only while that slot's flag is clear, sets the flag and moves to the other
// slot; the painter takes the slot it is on only while the flag is set,
// clears it and moves on too. Frames therefore arrive whole and in order,
// and the producer is at most two frames ahead of the painter.
//
// Threads: exactly one producer thread calls Offer and exactly one painter
// thread calls Take; the flags carry the slot contents between them
// (release on set, acquire on test). Construct and destroy while neither
// runs.
#include <array>
#include <atomic>
#include <functional>

#include "ui/skin/pixel_image.h"

class FrameHandOver {
 public:
  // Both slots start as width x height pictures of `fill`, not ready.
  FrameHandOver(int32_t width, int32_t height, Pixel fill);
  FrameHandOver(const FrameHandOver&) = delete;
  FrameHandOver& operator=(const FrameHandOver&) = delete;

  // Producer: waits in 1 ms steps until the current slot is free, copies
  // `frame` into it and marks it ready. Between steps it asks `keep_waiting`;
  // when that answers false the frame is dropped and Offer returns false
  // (the window is closing and nobody paints any more).
  bool Offer(const FrameBuffer& frame, const std::function<bool()>& keep_waiting);

  // Painter: when the current slot is ready, exchanges its picture with
  // `*display`, frees the slot and returns true. Otherwise returns false and
  // `*display` keeps the last frame.
  bool Take(FrameBuffer* display);

 private:
  std::array<FrameBuffer, 2> slots_;
  std::array<std::atomic<bool>, 2> ready_{};
  std::size_t producer_slot_ = 0;  // producer thread only
  std::size_t painter_slot_ = 0;   // painter thread only
};
