#include "app/window/setup_geometry.h"

#include <cmath>

namespace {

// The ripple centre sits this far above the bottom edge, in the middle of
// the Install button's row.
constexpr int32_t kCentreAboveBottom = 50;
// The ring picture sits half way between the top edge and the ripple
// centre's height, nudged down a little.
constexpr int32_t kRingNudgeDown = 2;

double Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return std::hypot(static_cast<double>(x2 - x1), static_cast<double>(y2 - y1));
}

}  // namespace

SetupGeometry ComputeSetupGeometry(int32_t width, int32_t height, int32_t ring_width, int32_t ring_height) {
  SetupGeometry geometry;
  geometry.width = width;
  geometry.height = height;
  geometry.centre_x = width / 2;
  geometry.centre_y = height - kCentreAboveBottom;
  geometry.max_radius = static_cast<int32_t>(std::floor(Distance(0, 0, geometry.centre_x, geometry.centre_y)));
  geometry.ring_x = geometry.centre_x - ring_width / 2;
  geometry.ring_y = (geometry.centre_y - ring_height) / 2 + kRingNudgeDown;
  geometry.picture_radius = Distance(geometry.ring_x, geometry.ring_y, geometry.centre_x, geometry.centre_y);
  return geometry;
}
