/*
 * Draws the name badge in two colourings with one shared layout: the emblem, then the brand in a
 * heavier stroke and the rest of the name in a lighter one. One version starts from white, the
 * other paints onto the canvas it is given.
 */
#include "resources/artwork/generator/pictures/badges.h"

#include "resources/artwork/generator/pictures/emblem.h"
#include "resources/artwork/generator/pictures/palette.h"
#include "resources/artwork/generator/raster/stroke_font.h"

namespace artwork {
namespace {

const char kBrand[] = "Norvik";
const char kRest[] = "Screen Recorder";
constexpr double kMarkSize = 27.0;
// The mark spans x 11 to 38, 7 pixels short of the text, and is centred in the 44-pixel height.
const Point kMarkCentre{11.0 + kMarkSize / 2, 22.0};
constexpr double kTextLeft = 45.0;
constexpr double kBaseline = 26.5;
constexpr double kScale = 1.18;

TextStyle BrandStyle() { return TextStyle{kScale, 1.9, 1.9}; }
TextStyle RestStyle() { return TextStyle{kScale, 1.35, 1.9}; }

void DrawName(Canvas& canvas, Rgb brand, Rgb rest) {
  const TextStyle bold = BrandStyle();
  canvas.Fill(TextShape(kBrand, Point{kTextLeft, kBaseline}, bold), Solid(brand));
  // Measure with the style that drew the brand, or the gap of 4.2 x 1.18, about 5 pixels, shifts.
  const double rest_left = kTextLeft + TextWidth(kBrand, bold) + 4.2 * kScale;
  canvas.Fill(TextShape(kRest, Point{rest_left, kBaseline}, RestStyle()), Solid(rest));
}

}  // namespace

Canvas NameBadgeOnWhite() {
  Canvas canvas(197, 44, palette::kWhite);
  DrawEmblem(canvas, kMarkCentre, kMarkSize, BrandEmblem(kMarkCentre, kMarkSize));
  DrawName(canvas, palette::kPurple, palette::kInk);
  return canvas;
}

Canvas NameBadgeOnPurple(Canvas background) {
  DrawEmblem(background, kMarkCentre, kMarkSize, InverseEmblem(kMarkCentre, kMarkSize));
  DrawName(background, palette::kWhite, palette::kWhite);
  return background;
}

}  // namespace artwork
