/*
 * Builds shapes as callables that return the signed distance of a position, each paired with a
 * bounding box. The callables own the points and functions they use, so a shape stays usable after
 * its inputs are gone. Stroke and Polygon both rest on SegmentDistance, while Union and Offset
 * wrap the functions of the shapes they take. Point lists must hold at least one point, because
 * BoxOf reads the first.
 */
#include "resources/artwork/generator/raster/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "resources/artwork/generator/raster/det_math.h"

namespace artwork {
namespace {

Box Grow(Box box, double amount) {
  return Box{box.left - amount, box.top - amount, box.right + amount, box.bottom + amount};
}

Box BoxOf(const std::vector<Point>& points) {
  Box box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Point& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

Box Enclose(Box a, Box b) {
  return Box{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
             std::max(a.bottom, b.bottom)};
}

// sqrt is exactly rounded everywhere; std::hypot is not.
double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // The clamp keeps the nearest point on the segment instead of the endless line, which is what
  // rounds the ends of strokes. Equal ends give t = 0 and so the plain distance to a.
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.x - (a.x + t * dx);
  const double ey = p.y - (a.y + t * dy);
  return Length(ex, ey);
}

}  // namespace

Shape Circle(Point centre, double radius) {
  return Shape{[=](double x, double y) { return Length(x - centre.x, y - centre.y) - radius; },
               Grow(Box{centre.x, centre.y, centre.x, centre.y}, radius)};
}

// The distance is zero on both rims: radius 10 and width 4 give 0 at 8 and 12 from the centre, and
// -2 at 10.
Shape Ring(Point centre, double radius, double width) {
  return Shape{
      [=](double x, double y) { return std::fabs(Length(x - centre.x, y - centre.y) - radius) - width / 2.0; },
      Grow(Box{centre.x, centre.y, centre.x, centre.y}, radius + width / 2.0)};
}

Shape RoundedRect(Box box, double radius) {
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  // Half sizes of the rectangle inside the corner radius, so the radius must not exceed half the
  // shorter side. A 10 by 10 box with radius 2 gives 3: the middle of a side then has distance 2 -
  // 2 = 0, and the centre -3 - 2 = -5.
  const double hx = (box.right - box.left) / 2.0 - radius;
  const double hy = (box.bottom - box.top) / 2.0 - radius;
  return Shape{[=](double x, double y) {
                 const double qx = std::fabs(x - cx) - hx;
                 const double qy = std::fabs(y - cy) - hy;
                 const double outside = Length(std::max(qx, 0.0), std::max(qy, 0.0));
                 return outside + std::min(std::max(qx, qy), 0.0) - radius;
               },
               box};
}

Shape Capsule(Point from, Point to, double width) { return Stroke({from, to}, width); }

Shape Stroke(std::vector<Point> points, double width) {
  // Taken before the capture below moves the points away.
  const Box bounds = Grow(BoxOf(points), width / 2.0);
  return Shape{[points = std::move(points), width](double x, double y) {
                 double best = std::numeric_limits<double>::max();
                 if (points.size() == 1) best = Length(x - points[0].x, y - points[0].y);
                 for (size_t i = 1; i < points.size(); ++i) {
                   best = std::min(best, SegmentDistance(Point{x, y}, points[i - 1], points[i]));
                 }
                 return best - width / 2.0;
               },
               bounds};
}

Shape Polygon(std::vector<Point> points) {
  const Box bounds = BoxOf(points);
  return Shape{[points = std::move(points)](double x, double y) {
                 double best = std::numeric_limits<double>::max();
                 bool inside = false;
                 // j starts at the last point so that the closing edge is covered too.
                 for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                   const Point& a = points[j];
                   const Point& b = points[i];
                   best = std::min(best, SegmentDistance(Point{x, y}, a, b));
                   // Flips at each edge crossed by a ray going right. Using > for both ends puts a
                   // vertex at height y on one side, so a ray passing through it is not counted
                   // twice, and it skips level edges, so the divisor is never zero.
                   if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) {
                     inside = !inside;
                   }
                 }
                 return inside ? -best : best;
               },
               bounds};
}

Shape Union(Shape a, Shape b) {
  const Box bounds = Enclose(a.bounds, b.bounds);
  return Shape{[a = std::move(a.distance), b = std::move(b.distance)](double x, double y) {
                 return std::min(a(x, y), b(x, y));
               },
               bounds};
}

Shape Offset(Shape shape, double amount) {
  const Box bounds = Grow(shape.bounds, amount);
  return Shape{[d = std::move(shape.distance), amount](double x, double y) { return d(x, y) - amount; }, bounds};
}

std::vector<Point> Arc(Point centre, double radius, double start, double end, int steps) {
  std::vector<Point> points;
  for (int i = 0; i <= steps; ++i) {
    // Both ends are included, giving steps + 1 points, and steps must be at least 1. With 4 steps
    // from 0 to pi, point 1 lies at pi/4.
    const double angle = start + (end - start) * i / steps;
    points.push_back(Point{centre.x + radius * DetCos(angle), centre.y + radius * DetSin(angle)});
  }
  return points;
}

}  // namespace artwork
