/*
 * Builds fills as callables that own copies of their settings; the gradients reduce a position to
 * one number and let Sample pick the colour.
 */
#include "resources/artwork/generator/raster/paint.h"

#include <cmath>
#include <utility>

#include "resources/artwork/generator/raster/det_math.h"

namespace artwork {

Paint Solid(Rgb colour) {
  return [colour](double, double) { return colour; };
}

Paint Linear(Point from, Point to, GradientStops stops) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length2 = dx * dx + dy * dy;
  return [=, stops = std::move(stops)](double x, double y) {
    return Sample(stops, ((x - from.x) * dx + (y - from.y) * dy) / length2);
  };
}

Paint Conic(Point centre, double start, GradientStops stops) {
  return [=, stops = std::move(stops)](double x, double y) {
    double turn = (DetAtan2(y - centre.y, x - centre.x) - start) / (2.0 * kPi);
    // Wraps the angle into one turn, so a quarter turn before the start, -0.25, becomes 0.75.
    turn -= std::floor(turn);
    return Sample(stops, turn);
  };
}

}  // namespace artwork
