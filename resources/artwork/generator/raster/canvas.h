#pragma once
// A picture being drawn: premultiplied RGBA in doubles, pixel (x, y) covers
// the square [x, x+1) x [y, y+1) and is sampled at its centre.
#include <vector>

#include "resources/artwork/generator/raster/colour.h"
#include "resources/artwork/generator/raster/paint.h"
#include "resources/artwork/generator/raster/shapes.h"

namespace artwork {

struct Rgba {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 0.0;
};

// Per-pixel coverage in 0..1, the same size as the canvas it is used on.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<double> values;
  double At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

class Canvas {
 public:
  // A transparent canvas (for icons).
  Canvas(int width, int height);
  // An opaque canvas filled with a background colour.
  Canvas(int width, int height, Rgb background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const Rgba& At(int x, int y) const { return pixels_[Index(x, y)]; }
  // Colour with the premultiplication undone (black where transparent).
  Rgb ColourAt(int x, int y) const;

  // Paints a shape with anti-aliased edges: coverage is the share of a
  // one-pixel ramp across the edge that lies inside.
  void Fill(const Shape& shape, const Paint& paint, double opacity = 1.0);
  // Paints through a coverage mask (glows, shadows).
  void FillMask(const Mask& mask, const Paint& paint, double opacity = 1.0);
  // Paints every pixel with a paint, opaque (backgrounds).
  void FillAll(const Paint& paint);
  // Copies another canvas with its top-left corner at (x, y), clipped.
  void Place(const Canvas& source, int x, int y);

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  void Blend(int x, int y, const Rgb& colour, double coverage);

  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// A rectangle of a canvas as a canvas of its own.
Canvas Crop(const Canvas& source, int x, int y, int width, int height);

// Coverage of a shape on a canvas-sized grid.
Mask RenderMask(const Shape& shape, int width, int height);
// Gaussian blur of a mask (sigma in pixels), edges treated as empty.
Mask Blur(const Mask& mask, double sigma);

}  // namespace artwork
