/*
 * Paints window-wide backgrounds, lines and bars, plus a small dot, on fresh canvases. The
 * finished page is the layered one: a gradient, a blurred glow, faint rings and then the emblem,
 * blended in that order. Glow, rings and emblem share one centre derived from the ring pictures'
 * position, which keeps them lined up with those pictures.
 */
#include "resources/artwork/generator/pictures/backdrops.h"

#include "resources/artwork/generator/pictures/brand.h"
#include "resources/artwork/generator/pictures/emblem.h"
#include "resources/artwork/generator/pictures/palette.h"

namespace artwork {
namespace {

// Works out to (311.5, 179.5) in window pixels: 156 + 155.5 across and 24 + 155.5 down.
const Point kEmblemCentre{kRingLeft + kRingPictureSize / 2, kRingTop + kRingPictureSize / 2};

// Faint rings echoing the ripples of the installing animation.
void DrawEchoRings(Canvas& canvas) {
  // Radii 140, 202, 276 and 364; the last runs past the window and Fill clips it. Opacity falls
  // from 0.10 to 0.07, 0.049 and about 0.034.
  const double radii[] = {kRingRadius, kRingRadius + 62.0, kRingRadius + 136.0, kRingRadius + 224.0};
  double opacity = 0.10;
  for (double radius : radii) {
    canvas.Fill(Ring(kEmblemCentre, radius, 1.5), Solid(palette::kWhite), opacity);
    opacity *= 0.7;
  }
}

}  // namespace

Canvas FinishedBackground() {
  Canvas canvas(kWindowWidth, kWindowHeight);
  // FillAll overwrites pixels instead of blending, so it must come before the other layers.
  canvas.FillAll(Linear(Point{0, 0}, Point{kWindowWidth, kWindowHeight},
                        {{0.0, palette::kPurple}, {1.0, palette::kDeepPurple}}));
  canvas.FillMask(Blur(RenderMask(Circle(kEmblemCentre, 120.0), kWindowWidth, kWindowHeight), 40.0),
                  Solid(Hex(0x8E7BE0)), 0.55);
  DrawEchoRings(canvas);
  DrawEmblem(canvas, kEmblemCentre, kEmblemSize, InverseEmblem(kEmblemCentre, kEmblemSize));
  return canvas;
}

Canvas PlainBackground() { return Canvas(kWindowWidth, kWindowHeight, palette::kWhite); }

Canvas GreenLine() {
  Canvas canvas(kWindowWidth, 1);
  canvas.FillAll(Linear(Point{0.5, 0}, Point{kWindowWidth - 0.5, 0}, {{0.0, Hex(0x1DB36B)}, {1.0, Hex(0x9ADF5E)}}));
  return canvas;
}

Canvas WhiteLine() { return Canvas(kWindowWidth, 1, palette::kWhite); }

Canvas ProgressFill() {
  Canvas canvas(602, 10);
  // Pixel centres of the first and last columns get the exact end colours.
  canvas.FillAll(Linear(Point{0.5, 0}, Point{601.5, 0}, {{0.0, palette::kPurple}, {1.0, palette::kPink}}));
  return canvas;
}

Canvas ProgressTrack() { return Canvas(602, 10, palette::kTrack); }

Canvas PurpleDot() {
  Canvas canvas(9, 9, palette::kWhite);
  canvas.Fill(Circle(Point{4.5, 4.5}, 4.0), Solid(palette::kPurple));
  return canvas;
}

}  // namespace artwork
