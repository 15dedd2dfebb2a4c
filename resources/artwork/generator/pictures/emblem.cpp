/*
 * Builds the emblem from shapes sized as shares of its width and paints them in three layers:
 * stand, screen, record button. A style supplies one paint per layer. Gradient paints are fixed in
 * canvas coordinates, so the centre and size given to BrandEmblem or InverseEmblem must match
 * those given to DrawEmblem, or the colours shift against the shape.
 */
#include "resources/artwork/generator/pictures/emblem.h"

#include <utility>

#include "resources/artwork/generator/pictures/palette.h"

namespace artwork {
namespace {

// Proportions of the emblem as shares of its width, from its centre.
constexpr double kScreenHalfHeight = 0.36;
// Puts the screen from 0.44 above the centre to 0.28 below it, leaving room for the stand.
constexpr double kScreenLift = 0.08;  // the screen sits above the centre
constexpr double kCorner = 0.15;
constexpr double kNeckHalfWidth = 0.075;
constexpr double kBaseHalfWidth = 0.21;
constexpr double kBaseY = 0.43;
constexpr double kBaseThickness = 0.075;
// A share of the emblem's width, unlike the constant of the same name in brand.h, which is in
// pixels.
constexpr double kRingRadius = 0.17;
constexpr double kRingWidth = 0.05;
constexpr double kDotRadius = 0.095;
constexpr double kSmallDotRadius = 0.16;

Point ScreenCentre(Point centre, double size) { return Point{centre.x, centre.y - kScreenLift * size}; }

Shape ScreenShape(Point centre, double size) {
  const Point c = ScreenCentre(centre, size);
  return RoundedRect(Box{c.x - size / 2, c.y - kScreenHalfHeight * size, c.x + size / 2, c.y + kScreenHalfHeight * size},
                     kCorner * size);
}

Shape StandShape(Point centre, double size) {
  const double screen_bottom = centre.y + (kScreenHalfHeight - kScreenLift) * size;
  const double base_y = centre.y + kBaseY * size;
  // The neck starts 0.05 x size above the screen's lower edge, so no gap opens between them. At
  // size 150 it runs from 34.5 to 64.5 below the centre, where the screen ends at 42.
  Shape neck = RoundedRect(Box{centre.x - kNeckHalfWidth * size, screen_bottom - 0.05 * size,
                               centre.x + kNeckHalfWidth * size, base_y},
                           0.0);
  Shape base = Capsule(Point{centre.x - kBaseHalfWidth * size, base_y}, Point{centre.x + kBaseHalfWidth * size, base_y},
                       kBaseThickness * size);
  return Union(std::move(neck), std::move(base));
}

Shape MarkShape(Point centre, double size, EmblemDetail detail) {
  const Point c = ScreenCentre(centre, size);
  // The single dot is nearly as wide as the ring it replaces: at size 16 its radius is 2.56
  // pixels, against 1.52 for the full version's dot.
  if (detail == EmblemDetail::kSmall) return Circle(c, kSmallDotRadius * size);
  return Union(Ring(c, kRingRadius * size, kRingWidth * size), Circle(c, kDotRadius * size));
}

}  // namespace

EmblemStyle BrandEmblem(Point centre, double size) {
  const Point from{centre.x - size / 2, centre.y - size / 2};
  const Point to{centre.x + size / 2, centre.y + size / 2};
  return EmblemStyle{Linear(from, to, palette::BrandStops()), Solid(palette::kMarkWhite), Solid(palette::kPurple)};
}

EmblemStyle InverseEmblem(Point centre, double size) {
  // The gradient spans only the middle half of the emblem, because here it colours just the record
  // button; across the full size the button would show little of its range.
  const Point from{centre.x - size / 4, centre.y - size / 4};
  const Point to{centre.x + size / 4, centre.y + size / 4};
  return EmblemStyle{Solid(palette::kWhite), Linear(from, to, palette::BrandStops()), Solid(palette::kWhite)};
}

EmblemStyle FlatEmblem(Rgb colour, Paint background) {
  return EmblemStyle{Solid(colour), std::move(background), Solid(colour)};
}

void DrawEmblem(Canvas& canvas, Point centre, double size, const EmblemStyle& style, EmblemDetail detail) {
  // The stand goes first so that the screen covers the overlapping top of the neck.
  canvas.Fill(StandShape(centre, size), style.stand);
  canvas.Fill(ScreenShape(centre, size), style.screen);
  canvas.Fill(MarkShape(centre, size, detail), style.mark);
}

Shape EmblemSilhouette(Point centre, double size) { return Union(ScreenShape(centre, size), StandShape(centre, size)); }

}  // namespace artwork
