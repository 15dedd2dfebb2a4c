// Where the ripple centre, the ring picture and the disc's reach lie for the
// setup window's grid and for other sizes, including a missing picture.
#include "app/window/setup_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct GeometryCase {
  const char* name;
  int32_t width, height, ring_width, ring_height;
  int32_t centre_x, centre_y, max_radius, ring_x, ring_y;
  double picture_radius;
};

class SetupGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(SetupGeometryTest, PlacesCentreRingAndRadii) {
  const GeometryCase& c = GetParam();
  const SetupGeometry geometry = ComputeSetupGeometry(c.width, c.height, c.ring_width, c.ring_height);
  EXPECT_EQ(geometry.width, c.width);
  EXPECT_EQ(geometry.height, c.height);
  EXPECT_EQ(geometry.centre_x, c.centre_x);
  EXPECT_EQ(geometry.centre_y, c.centre_y);
  EXPECT_EQ(geometry.max_radius, c.max_radius);
  EXPECT_EQ(geometry.ring_x, c.ring_x);
  EXPECT_EQ(geometry.ring_y, c.ring_y);
  EXPECT_NEAR(geometry.picture_radius, c.picture_radius, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupGeometryTest,
    ::testing::Values(
        // The setup window: Rmax = floor(sqrt(311^2 + 355^2)) = floor(471.96);
        // x0 = 311 - 155, y0 = (355 - 311) / 2 + 2; Rpic = |(155, 331)|.
        GeometryCase{"SetupWindow", 622, 405, 311, 311, 311, 355, 471, 156, 24, std::sqrt(133586.0)},
        // Odd sizes divide with truncation: 101 / 2 = 50, 41 / 2 = 20, (30 - 31) / 2 = 0.
        GeometryCase{"OddSizes", 101, 80, 41, 31, 50, 30, 58, 30, 2, std::sqrt(20.0 * 20 + 28 * 28)},
        // A ring picture that failed to load still gives a usable layout.
        GeometryCase{"MissingPicture", 622, 405, 0, 0, 311, 355, 471, 311, 179, 176.0}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

}  // namespace
