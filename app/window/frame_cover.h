#pragma once
// The few rectangles that hold the changed spans of a frame, so that only
// they go to the window. A moving ring changes a thin circle: the rectangle
// around all of it is most of the window, while rows grouped in short bands,
// each with its own left and right runs, hold little more than the ring.
#include <cstdint>
#include <vector>

#include "app/window/ripple_animation.h"
#include "ui/skin/skin_rect.h"

// Whether the two rectangles share a pixel.
bool Overlap(const SkinRect& a, const SkinRect& b);

// Something drawn over a frame (a text, a control) and whether it must be
// made again: the frame beneath it copied back in and it drawn once more.
struct FrameOverlay {
  SkinRect area;
  bool remake = false;
};

// Marks every overlay that `changes`, or the area of an overlay marked
// already, reaches. Remaking one overlay can reach into another, and an
// overlay drawn again over itself would show its text darker at the edges,
// so this goes on until no further overlay is reached.
void MarkOverlaysToRemake(const std::vector<SkinRect>& changes, std::vector<FrameOverlay>* overlays);

class FrameCover {
 public:
  // Rows are grouped in bands of `band_rows`; within a band, spans closer
  // than `join_gap` columns share a rectangle (each rectangle costs a
  // BitBlt of its own, each joined gap a few pixels sent for nothing).
  FrameCover(int32_t band_rows, int32_t join_gap);

  // Rectangles whose union holds every pixel of `spans` (empty spans are
  // left out). Each spans its band's rows whole; they come band by band top
  // to bottom, left to right within a band, and none overlaps another, so
  // no pixel is sent twice. The answer lives until the next call; the
  // buffers are reused, so a steady animation allocates nothing.
  const std::vector<SkinRect>& Cover(const std::vector<FrameSpan>& spans);

 private:
  int32_t band_rows_;
  int32_t join_gap_;
  std::vector<FrameSpan> sorted_;
  std::vector<SkinRect> cover_;
};
