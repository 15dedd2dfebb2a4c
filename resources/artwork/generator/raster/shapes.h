#pragma once
// Shapes as signed distance functions (negative inside, in pixels), with a
// bounding box so that painting touches only the pixels that can change.
// Distances are exact for the primitives, which gives even anti-aliasing at
// every size; combinations are exact near their edges, which is all that
// coverage needs.
#include <functional>
#include <vector>

namespace artwork {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

struct Box {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

struct Shape {
  std::function<double(double x, double y)> distance;
  Box bounds;
};

Shape Circle(Point centre, double radius);
Shape Ring(Point centre, double radius, double width);
Shape RoundedRect(Box box, double radius);
// A line of the given width with round ends.
Shape Capsule(Point from, Point to, double width);
// An open polyline stroked with round joins and ends.
Shape Stroke(std::vector<Point> points, double width);
// A closed polygon (any winding), filled by the even-odd rule.
Shape Polygon(std::vector<Point> points);

Shape Union(Shape a, Shape b);
// Grows (positive) or shrinks (negative) a shape by a distance.
Shape Offset(Shape shape, double amount);

// Points along a circular arc, angles in radians, clockwise on screen
// (y grows downward) from start to end.
std::vector<Point> Arc(Point centre, double radius, double start, double end, int steps);

}  // namespace artwork
