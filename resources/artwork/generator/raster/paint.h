#pragma once
// What a shape is filled with: a colour for every position.
#include <functional>

#include "resources/artwork/generator/raster/colour.h"
#include "resources/artwork/generator/raster/shapes.h"

namespace artwork {

using Paint = std::function<Rgb(double x, double y)>;

Paint Solid(Rgb colour);
// Colours along the line from `from` (position 0) to `to` (position 1),
// constant across it.
Paint Linear(Point from, Point to, GradientStops stops);
// Colours around a centre, position 0 at `start` (radians, clockwise on
// screen) going once around.
Paint Conic(Point centre, double start, GradientStops stops);

}  // namespace artwork
