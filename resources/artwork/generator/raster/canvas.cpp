/*
 * Turns shapes and paints into pixels. Fill samples a shape's signed distance at pixel centres,
 * converts it to coverage and blends the paint in by that amount. For glows, RenderMask stores the
 * same coverage in a grid, Blur softens it and FillMask blends through it. FillAll and Place
 * replace pixels instead of blending, so they wipe out whatever was drawn there before.
 */
#include "resources/artwork/generator/raster/canvas.h"

#include <algorithm>
#include <cmath>

#include "resources/artwork/generator/raster/det_math.h"

namespace artwork {
namespace {

// Distance is negative inside the shape. A centre on the edge gives 0.5, one 0.25 outside gives
// 0.25, and half a pixel or more outside gives 0.
double Coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

struct PixelSpan {
  int x0, y0, x1, y1;  // half-open
};

// The extra pixel on each side keeps the soft edge, which reaches half a pixel beyond the shape. A
// box entirely off the canvas gives an empty span, so the callers' loops do nothing.
PixelSpan SpanOf(const Box& box, int width, int height) {
  return PixelSpan{std::max(0, static_cast<int>(std::floor(box.left - 1.0))),
                   std::max(0, static_cast<int>(std::floor(box.top - 1.0))),
                   std::min(width, static_cast<int>(std::ceil(box.right + 1.0))),
                   std::min(height, static_cast<int>(std::ceil(box.bottom + 1.0)))};
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height, Rgba{background.r, background.g, background.b, 1.0}) {}

Rgb Canvas::ColourAt(int x, int y) const {
  const Rgba& p = At(x, y);
  if (p.a <= 0.0) return Rgb{};
  return Rgb{p.r / p.a, p.g / p.a, p.b / p.a};
}

// Source-over on premultiplied values. White at coverage 0.25 over opaque black gives 0.25 in each
// colour and alpha 0.25 + 0.75 = 1. Coverage must stay within 0..1, and opacity is not clamped
// before it gets here.
void Canvas::Blend(int x, int y, const Rgb& colour, double coverage) {
  Rgba& p = pixels_[Index(x, y)];
  const double keep = 1.0 - coverage;
  p.r = colour.r * coverage + p.r * keep;
  p.g = colour.g * coverage + p.g * keep;
  p.b = colour.b * coverage + p.b * keep;
  p.a = coverage + p.a * keep;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, double opacity) {
  const PixelSpan span = SpanOf(shape.bounds, width_, height_);
  for (int y = span.y0; y < span.y1; ++y) {
    for (int x = span.x0; x < span.x1; ++x) {
      const double coverage = Coverage(shape.distance(x + 0.5, y + 0.5)) * opacity;
      if (coverage > 0.0) Blend(x, y, paint(x + 0.5, y + 0.5), coverage);
    }
  }
}

void Canvas::FillMask(const Mask& mask, const Paint& paint, double opacity) {
  for (int y = 0; y < std::min(height_, mask.height); ++y) {
    for (int x = 0; x < std::min(width_, mask.width); ++x) {
      const double coverage = mask.At(x, y) * opacity;
      if (coverage > 0.0) Blend(x, y, paint(x + 0.5, y + 0.5), coverage);
    }
  }
}

void Canvas::FillAll(const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgb c = paint(x + 0.5, y + 0.5);
      pixels_[Index(x, y)] = Rgba{c.r, c.g, c.b, 1.0};
    }
  }
}

void Canvas::Place(const Canvas& source, int x, int y) {
  for (int sy = 0; sy < source.Height(); ++sy) {
    for (int sx = 0; sx < source.Width(); ++sx) {
      const int tx = x + sx;
      const int ty = y + sy;
      if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) pixels_[Index(tx, ty)] = source.At(sx, sy);
    }
  }
}

Canvas Crop(const Canvas& source, int x, int y, int width, int height) {
  Canvas out(width, height);
  // Negative offsets move the wanted corner to (0, 0). Parts of the rectangle outside the source
  // stay transparent.
  out.Place(source, -x, -y);
  return out;
}

Mask RenderMask(const Shape& shape, int width, int height) {
  Mask mask{width, height, std::vector<double>(static_cast<size_t>(width) * height, 0.0)};
  const PixelSpan span = SpanOf(shape.bounds, width, height);
  for (int y = span.y0; y < span.y1; ++y) {
    for (int x = span.x0; x < span.x1; ++x) {
      mask.values[static_cast<size_t>(y) * width + x] = Coverage(shape.distance(x + 0.5, y + 0.5));
    }
  }
  return mask;
}

// Sigma must be above zero, as the weights divide by its square. The kernel is cut off at three
// sigmas: sigma 16 gives radius 48 and 97 weights.
Mask Blur(const Mask& mask, double sigma) {
  const int radius = static_cast<int>(std::ceil(sigma * 3.0));
  std::vector<double> kernel(static_cast<size_t>(2 * radius + 1));
  double total = 0.0;
  for (int i = -radius; i <= radius; ++i) {
    kernel[i + radius] = DetExp(-(i * i) / (2.0 * sigma * sigma));
    total += kernel[i + radius];
  }
  // Scaling the weights to a sum of 1 keeps solid areas at full coverage.
  for (double& k : kernel) k /= total;

  auto pass = [&](const Mask& in, int step_x, int step_y) {
    Mask out{in.width, in.height, std::vector<double>(in.values.size(), 0.0)};
    for (int y = 0; y < in.height; ++y) {
      for (int x = 0; x < in.width; ++x) {
        double sum = 0.0;
        for (int i = -radius; i <= radius; ++i) {
          const int sx = x + i * step_x;
          const int sy = y + i * step_y;
          // Samples outside the mask are skipped without rescaling, so coverage fades near the
          // border.
          if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height) sum += kernel[i + radius] * in.At(sx, sy);
        }
        out.values[static_cast<size_t>(y) * in.width + x] = sum;
      }
    }
    return out;
  };
  // A Gaussian separates into a row pass and a column pass, which costs 2 x 97 samples per pixel
  // at sigma 16 instead of 97 x 97.
  return pass(pass(mask, 1, 0), 0, 1);
}

}  // namespace artwork
