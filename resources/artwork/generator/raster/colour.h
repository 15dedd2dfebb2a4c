#pragma once
// Colours of the drawing library: channels in 0..1, sRGB values blended as
// they are (the look designers expect from ordinary UI artwork).
#include <cstdint>
#include <utility>
#include <vector>

namespace artwork {

struct Rgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

// 0xRRGGBB, as colours are written in design notes.
Rgb Hex(uint32_t rrggbb);
Rgb Mix(const Rgb& from, const Rgb& to, double t);
uint8_t ToByte(double channel);

// Colour stops of a gradient, positions ascending in 0..1.
using GradientStops = std::vector<std::pair<double, Rgb>>;
Rgb Sample(const GradientStops& stops, double t);

}  // namespace artwork
