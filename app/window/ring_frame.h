#pragma once
// The download page's progress ring: the ring picture fills clockwise from
// 12 o'clock as the download advances. Swept pixels come from the full ring
// (with its coloured arc), the rest from the empty ring, so at 0 % the page
// shows the empty ring and at 100 % the full one.
//
// Pure function over caller-owned pictures; any thread that owns `frame`.
#include <cstdint>

#include "ui/skin/pixel_image.h"
#include "ui/skin/skin_rect.h"

// Composes the ring of `percent` (taken into 0-100) into `frame` with the
// pictures' top-left corner at (x, y). A pixel is swept when its clockwise
// angle from 12 o'clock, seen from the centre of the pictures' common box,
// is below percent x 2 pi / 100. Each picture paints only its own part: a
// missing (empty) or smaller picture leaves its part unpainted. Parts
// outside the frame are left out. Copied pixels get a zero fourth byte.
void ComposeDownloadRing(FrameBuffer* frame, const PixelImage& empty_ring, const PixelImage& full_ring, int32_t x,
                         int32_t y, int32_t percent);

// As ComposeDownloadRing, within `part` of the frame alone: a change of the
// percent composes again only what RingChangeBox says it can change.
void ComposeDownloadRingPart(FrameBuffer* frame, const PixelImage& empty_ring, const PixelImage& full_ring, int32_t x,
                             int32_t y, int32_t percent, const SkinRect& part);

// The part of the rings' common box (`box_width` x `box_height`, relative to
// its top-left corner) whose pixels can differ between the rings of
// `from_percent` and `to_percent`: the box around the sector between the
// two sweep edges, a pixel wider on every side for the pixels an edge cuts.
// Empty when the percents are the same (after taking them into 0-100).
SkinRect RingChangeBox(int32_t box_width, int32_t box_height, int32_t from_percent, int32_t to_percent);
