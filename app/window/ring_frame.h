#pragma once
// The download page's progress ring: the ring picture fills clockwise from
// 12 o'clock as the download advances. Swept pixels come from the full ring
// (with its coloured arc), the rest from the empty ring, so at 0 % the page
// shows the empty ring and at 100 % the full one.
//
// Pure function over caller-owned pictures; any thread that owns `frame`.
#include <cstdint>

#include "ui/skin/pixel_image.h"

// Composes the ring of `percent` (taken into 0-100) into `frame` with the
// pictures' top-left corner at (x, y). A pixel is swept when its clockwise
// angle from 12 o'clock, seen from the centre of the pictures' common box,
// is below percent x 2 pi / 100. Each picture paints only its own part: a
// missing (empty) or smaller picture leaves its part unpainted. Parts
// outside the frame are left out. Copied pixels get a zero fourth byte.
void ComposeDownloadRing(FrameBuffer* frame, const PixelImage& empty_ring, const PixelImage& full_ring, int32_t x,
                         int32_t y, int32_t percent);
