#pragma once
// Where the setup window's animated pictures sit on its 622 x 405 grid: the
// ripple centre near the bottom edge, the farthest radius the installing
// disc reaches, the ring picture's top-left corner and that corner's
// distance from the ripple centre (beyond it the disc covers the whole
// emblem, so the emblem is no longer drawn).
//
// Pure values, any thread.
#include <cstdint>

// The window's layout grid in unscaled pixels.
constexpr int32_t kSetupGridWidth = 622;
constexpr int32_t kSetupGridHeight = 405;

struct SetupGeometry {
  int32_t width = 0;  // W: the grid, and the size of every frame
  int32_t height = 0;  // H
  int32_t centre_x = 0;  // ripple centre (W/2, H-50)
  int32_t centre_y = 0;
  int32_t max_radius = 0;  // Rmax: distance from (0, 0) to the centre, rounded down
  int32_t ring_x = 0;  // ring picture origin (x0, y0)
  int32_t ring_y = 0;
  double picture_radius = 0;  // Rpic: distance from (x0, y0) to the centre
};

// The geometry of a width x height grid whose ring picture (the empty ring,
// also the size of the emblem and failure pictures) is ring_width x
// ring_height. A missing picture (0 x 0) still gives usable values.
SetupGeometry ComputeSetupGeometry(int32_t width, int32_t height, int32_t ring_width, int32_t ring_height);
