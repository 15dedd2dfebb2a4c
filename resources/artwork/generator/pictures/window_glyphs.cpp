/*
 * Draws the window button glyphs over a background passed by value, and the chevrons on a canvas
 * of their own. Close and minimise share one centre, so they line up side by side.
 */
#include "resources/artwork/generator/pictures/window_glyphs.h"

#include "resources/artwork/generator/pictures/palette.h"

namespace artwork {
namespace {

constexpr double kStroke = 1.25;
// The glyphs centre on a pixel so that the minimise bar lands on one row.
const Point kCentre{8.5, 10.5};
constexpr double kArm = 3.6;

}  // namespace

Canvas GlyphBackground(Rgb colour) { return Canvas(kGlyphWidth, kGlyphHeight, colour); }

Canvas CloseGlyph(Canvas background, Rgb ink) {
  // Joined into one shape so that the crossing is blended once.
  const Shape cross = Union(Capsule(Point{kCentre.x - kArm, kCentre.y - kArm}, Point{kCentre.x + kArm, kCentre.y + kArm}, kStroke),
                            Capsule(Point{kCentre.x - kArm, kCentre.y + kArm}, Point{kCentre.x + kArm, kCentre.y - kArm}, kStroke));
  background.Fill(cross, Solid(ink));
  return background;
}

Canvas MinimiseGlyph(Canvas background, Rgb ink) {
  // Row 10 is fully covered; rows 9 and 11 get about 10% each, since their centres lie 0.4 outside
  // the bar.
  background.Fill(RoundedRect(Box{kCentre.x - 4.0, kCentre.y - 0.6, kCentre.x + 4.0, kCentre.y + 0.6}, 0.0), Solid(ink));
  return background;
}

Canvas Chevron(bool down, Rgb ink) {
  Canvas canvas(14, 7, palette::kBand);
  // y grows downwards, so the larger value puts the tip below the ends.
  const double tip = down ? 5.0 : 2.0;
  const double ends = down ? 2.0 : 5.0;
  canvas.Fill(Stroke({Point{3.5, ends}, Point{7.0, tip}, Point{10.5, ends}}, 1.5), Solid(ink));
  return canvas;
}

}  // namespace artwork
