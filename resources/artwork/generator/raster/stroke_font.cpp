/*
 * Draws text from letters stored as centre lines in font units. Layout walks the text and hands
 * each known letter with its left edge to a callback; TextWidth uses it only to measure, TextShape
 * to place the strokes in pixels, so both agree on spacing. The resulting shape owns its placed
 * strokes and answers with the distance to the nearest one, using the boxes to pass over strokes
 * that are far away.
 */
#include "resources/artwork/generator/raster/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "resources/artwork/generator/raster/det_math.h"

namespace artwork {
namespace {

struct GlyphStroke {
  std::vector<Point> points;
  double weight = 1.0;  // multiple of the text's stroke width
};

struct Glyph {
  double width = 0.0;  // ink width in units (centre lines)
  std::vector<GlyphStroke> strokes;
};

constexpr int kArcSteps = 40;

std::vector<Point> Ellipse(Point centre, double rx, double ry, double start, double end) {
  std::vector<Point> points;
  for (int i = 0; i <= kArcSteps; ++i) {
    const double angle = start + (end - start) * i / kArcSteps;
    points.push_back(Point{centre.x + rx * DetCos(angle), centre.y + ry * DetSin(angle)});
  }
  return points;
}

std::vector<Point> Then(std::vector<Point> points, std::initializer_list<Point> more) {
  points.insert(points.end(), more.begin(), more.end());
  return points;
}

std::vector<Point> After(std::initializer_list<Point> first, std::vector<Point> points) {
  points.insert(points.begin(), first.begin(), first.end());
  return points;
}

// Angles run clockwise on screen: 0 right, pi/2 down, -pi/2 up.
const double kUp = -kPi / 2.0;
const double kDown = kPi / 2.0;

std::map<char, Glyph> MakeGlyphs() {
  std::map<char, Glyph> g;
  const double bowl = 2.1;  // horizontal radius of round lower-case letters
  const Point xc{bowl, -2.5};
  g['N'] = {4.6, {{{{0, 0}, {0, -7}, {4.6, 0}, {4.6, -7}}}}};
  // The first stroke runs up the stem, over the top, clockwise around the bowl and back to the
  // stem at half height; the leg is a stroke of its own.
  g['R'] = {4.3,
            {{Then(After({{0, 0}, {0, -7}, {2.3, -7}}, Ellipse({2.3, -5.25}, 1.8, 1.75, kUp, kDown)), {{0, -3.5}})},
             {{{2.2, -3.5}, {4.3, 0}}}}};
  // The arcs meet at (2.05, -3.6): the upper one runs anticlockwise from the right and ends there,
  // the lower one starts there and turns clockwise.
  g['S'] = {4.1,
            {{Ellipse({2.05, -5.3}, 1.9, 1.7, -0.45, -kPi - kPi / 2.0)},
             {Ellipse({2.05, -1.8}, 2.05, 1.8, kUp, kPi - 0.45)}}};
  g['o'] = {2 * bowl, {{Ellipse(xc, bowl, 2.5, 0, 2 * kPi)}}};
  // A falling angle draws anticlockwise; stopping 0.85 radians short of the right side at both
  // ends leaves the opening.
  g['c'] = {2 * bowl, {{Ellipse(xc, bowl, 2.5, -0.85, -2 * kPi + 0.85)}}};
  g['e'] = {2 * bowl, {{After({{0, -2.5}}, Ellipse(xc, bowl, 2.5, 0, -2 * kPi + 0.8))}}};
  g['d'] = {2 * bowl, {{Ellipse(xc, bowl, 2.5, 0, 2 * kPi)}, {{{2 * bowl, -7.4}, {2 * bowl, 0}}}}};
  g['n'] = {3.9, {{{{0, -5}, {0, 0}}}, {Then(Ellipse({1.95, -2.95}, 1.95, 2.05, kPi, 2 * kPi), {{3.9, 0}})}}};
  g['r'] = {2.9, {{{{0, -5}, {0, 0}}}, {Ellipse({2.3, -2.6}, 2.3, 2.4, kPi, 2 * kPi - 0.75)}}};
  g['v'] = {4.2, {{{{0, -5}, {2.1, 0}, {4.2, -5}}}}};
  // The width is 0 because widths span centre lines. The dot is a stroke of one point, 1.3 times
  // as thick as the stem.
  g['i'] = {0.0, {{{{0, -5}, {0, 0}}}, {{{0, -6.9}}, 1.3}}};
  g['k'] = {3.6, {{{{0, -7.4}, {0, 0}}}, {{{3.5, -5}, {0, -1.9}}}, {{{1.35, -3.1}, {3.6, 0}}}}};
  return g;
}

const std::map<char, Glyph>& Glyphs() {
  static const std::map<char, Glyph> glyphs = MakeGlyphs();
  return glyphs;
}

constexpr double kSpaceWidth = 1.3;

struct PlacedStroke {
  std::vector<Point> points;
  double half_width;
  Box box;
};

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  const double ex = p.x - (a.x + t * dx);
  const double ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

double StrokeDistance(const PlacedStroke& s, Point p) {
  // A segment of zero length gives the distance to the first point, which covers single-point
  // strokes such as the dot of the i. A stroke therefore needs at least one point.
  double best = SegmentDistance(p, s.points[0], s.points[0]);
  for (size_t i = 1; i < s.points.size(); ++i) best = std::min(best, SegmentDistance(p, s.points[i - 1], s.points[i]));
  return best - s.half_width;
}

// Walks the text, calling place(glyph, left edge in units) per letter.
template <typename Place>
double Layout(const std::string& text, const TextStyle& style, Place place) {
  double pen = 0.0;
  double ink_end = 0.0;
  bool first = true;
  for (char c : text) {
    if (c == ' ') {
      // A space adds a gap and the next letter adds another: with the default gap, "n o" puts the
      // o at 3.9 + 3.2 + 1.9 = 9.0. ink_end stays put, so trailing spaces add no width.
      pen += kSpaceWidth + style.letter_gap;
      continue;
    }
    auto it = Glyphs().find(c);
    // Leaving before the pen moves means a skipped character adds no gap.
    if (it == Glyphs().end()) continue;
    if (!first) pen += style.letter_gap;
    place(it->second, pen);
    pen += it->second.width;
    ink_end = pen;
    first = false;
  }
  return ink_end;
}

}  // namespace

double TextWidth(const std::string& text, const TextStyle& style) {
  // Layout measures between centre lines, so half a stroke is added for each side: "no" with the
  // default gap is 10 units, and at scale 2 with stroke 3 it comes to 23 pixels.
  return Layout(text, style, [](const Glyph&, double) {}) * style.scale + style.stroke;
}

Shape TextShape(const std::string& text, Point origin, const TextStyle& style) {
  std::vector<PlacedStroke> strokes;
  // Starts inverted so that the first stroke replaces all four sides; a text with no known letters
  // leaves it that way.
  Box bounds{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  // The ink starts at the origin: the first stroke's left edge, not its centre.
  const double inset = style.stroke / 2.0;
  Layout(text, style, [&](const Glyph& glyph, double left) {
    for (const GlyphStroke& gs : glyph.strokes) {
      PlacedStroke placed{{}, style.stroke * gs.weight / 2.0, {}};
      for (const Point& p : gs.points) {
        // Only x is inset: the baseline passes through the middle of the strokes.
        placed.points.push_back(Point{origin.x + inset + (left + p.x) * style.scale, origin.y + p.y * style.scale});
      }
      Box box{placed.points[0].x, placed.points[0].y, placed.points[0].x, placed.points[0].y};
      for (const Point& p : placed.points) {
        box = Box{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
      }
      placed.box = Box{box.left - placed.half_width, box.top - placed.half_width, box.right + placed.half_width,
                       box.bottom + placed.half_width};
      bounds = Box{std::min(bounds.left, placed.box.left), std::min(bounds.top, placed.box.top),
                   std::max(bounds.right, placed.box.right), std::max(bounds.bottom, placed.box.bottom)};
      strokes.push_back(std::move(placed));
    }
  });
  return Shape{[strokes = std::move(strokes)](double x, double y) {
                 double best = std::numeric_limits<double>::max();
                 for (const PlacedStroke& s : strokes) {
                   // A stroke whose box lies farther than the best so far cannot win.
                   const double dx = std::max({s.box.left - x, 0.0, x - s.box.right});
                   const double dy = std::max({s.box.top - y, 0.0, y - s.box.bottom});
                   // Inside a box the left side is -1, so the stroke is dropped only when the
                   // point is already more than a pixel deep in another. The result then stays
                   // negative but may be less deep than the true minimum.
                   if (std::sqrt(dx * dx + dy * dy) - 1.0 > best) continue;
                   best = std::min(best, StrokeDistance(s, Point{x, y}));
                 }
                 return best;
               },
               bounds};
}

}  // namespace artwork
