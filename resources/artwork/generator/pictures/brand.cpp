/*
 * Composes pictures from the shared emblem by layering: background, then any halo, disc or ring,
 * and the emblem last. The ring pictures use one centre and one emblem size, so swapping them
 * moves nothing. The icon painters start from a transparent canvas and scale their proportions
 * with the requested size, switching to a simpler emblem when small.
 */
#include "resources/artwork/generator/pictures/brand.h"

#include "resources/artwork/generator/pictures/emblem.h"
#include "resources/artwork/generator/pictures/palette.h"
#include "resources/artwork/generator/raster/det_math.h"

namespace artwork {
namespace {

constexpr double kRingWidth = 6.0;
const Point kCentre{kRingPictureSize / 2, kRingPictureSize / 2};

int RingPixels() { return static_cast<int>(kRingPictureSize); }

// The soft lavender halo behind the emblem, shared by both ring pictures so
// that sweeping from one to the other changes only the ring.
void DrawGlow(Canvas& canvas) {
  // Grows the outline by 6 pixels before blurring it, so the halo shows around the emblem. The
  // blur reaches 48 pixels (3 x 16), so sideways the halo ends about 75 + 6 + 48 = 129 pixels from
  // the centre, inside the 155.5 available, and is not cut off at the picture's edge.
  const Mask halo = Blur(RenderMask(Offset(EmblemSilhouette(kCentre, kEmblemSize), 6.0), canvas.Width(),
                                    canvas.Height()),
                         16.0);
  canvas.FillMask(halo, Solid(palette::kPurple), 0.30);
}

Canvas RingPicture(const Paint& ring) {
  Canvas canvas(RingPixels(), RingPixels(), palette::kWhite);
  DrawGlow(canvas);
  canvas.Fill(Ring(kCentre, kRingRadius, kRingWidth), ring);
  DrawEmblem(canvas, kCentre, kEmblemSize, BrandEmblem(kCentre, kEmblemSize));
  return canvas;
}

// Size 24 still counts as small; RoundEmblemIcon repeats this limit for its emblem scale, so
// change both together.
EmblemDetail DetailFor(int size) { return size <= 24 ? EmblemDetail::kSmall : EmblemDetail::kFull; }

}  // namespace

Canvas EmblemOnWhite() {
  Canvas canvas(RingPixels(), RingPixels(), palette::kWhite);
  DrawEmblem(canvas, kCentre, kEmblemSize, BrandEmblem(kCentre, kEmblemSize));
  return canvas;
}

Canvas RoundEmblem() {
  Canvas canvas(255, 255, palette::kWhite);
  const Point centre{127.5, 127.5};
  const Paint gradient = Linear(Point{20, 20}, Point{235, 235}, palette::BrandStops());
  canvas.Fill(Circle(centre, 120.0), gradient);
  // The mark reuses the disc's gradient, which is placed in canvas coordinates, so the record
  // button looks like a hole through the emblem. The emblem sits 3.5 pixels below the disc's
  // centre.
  DrawEmblem(canvas, Point{127.5, 131.0}, 128.0, FlatEmblem(palette::kMarkWhite, gradient));
  return canvas;
}

Canvas EmblemWatermark() {
  Canvas canvas(342, 228, palette::kWhite);
  const Point centre{171.0, 114.0};
  DrawEmblem(canvas, centre, 190.0, FlatEmblem(Hex(0xEDECF8), Solid(palette::kWhite)));
  return canvas;
}

Canvas FadedEmblem() {
  Canvas canvas(RingPixels(), RingPixels(), palette::kWhite);
  canvas.Fill(Ring(kCentre, kRingRadius, kRingWidth), Solid(Hex(0xF0F0F2)));
  DrawEmblem(canvas, kCentre, kEmblemSize, FlatEmblem(Hex(0xE9E9EC), Solid(palette::kWhite)));
  return canvas;
}

Canvas EmblemWithRing() {
  // The colour runs clockwise from 12 o'clock, the way the download sweeps.
  return RingPicture(Conic(kCentre, -kPi / 2.0, palette::BrandStops()));
}

Canvas EmblemWithGlow() { return RingPicture(Solid(Hex(0xE6E5F0))); }

Canvas EmblemIcon(int size) {
  Canvas canvas(size, size);
  const Point centre{size / 2.0, size / 2.0};
  // Leaves 1% free on each side: a 16-pixel icon gets an emblem 15.68 wide.
  const double emblem = size * 0.98;
  DrawEmblem(canvas, centre, emblem, BrandEmblem(centre, emblem), DetailFor(size));
  return canvas;
}

Canvas RoundEmblemIcon(int size) {
  Canvas canvas(size, size);
  const Point centre{size / 2.0, size / 2.0};
  const Paint gradient = Linear(Point{0, 0}, Point{static_cast<double>(size), static_cast<double>(size)},
                                palette::BrandStops());
  // With the edge a quarter pixel inside the canvas, the outermost pixels keep part of their
  // anti-aliasing ramp.
  canvas.Fill(Circle(centre, size / 2.0 - 0.25), gradient);
  // Small icons give the emblem more of the disc so that it stays readable.
  const double emblem = size * (size <= 24 ? 0.64 : 0.54);
  DrawEmblem(canvas, Point{centre.x, centre.y + size * 0.015}, emblem, FlatEmblem(palette::kMarkWhite, gradient),
             DetailFor(size));
  return canvas;
}

}  // namespace artwork
