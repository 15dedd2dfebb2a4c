/*
 * Turns packed colours into channels in 0..1 and back into bytes, and blends them; Sample finds
 * the two stops around a position and leaves the blend to Mix.
 */
#include "resources/artwork/generator/raster/colour.h"

#include <cstddef>

namespace artwork {

Rgb Hex(uint32_t rrggbb) {
  return Rgb{((rrggbb >> 16) & 0xFF) / 255.0, ((rrggbb >> 8) & 0xFF) / 255.0, (rrggbb & 0xFF) / 255.0};
}

Rgb Mix(const Rgb& from, const Rgb& to, double t) {
  return Rgb{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

uint8_t ToByte(double channel) {
  // Adding 0.5 makes the cast round to nearest: 0.5 scales to 128.0 and gives 128. The limits are
  // tested first because casting a double outside uint8_t's range is undefined.
  const double scaled = channel * 255.0 + 0.5;
  if (scaled <= 0.0) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(scaled);
}

Rgb Sample(const GradientStops& stops, double t) {
  if (stops.empty()) return Rgb{};
  if (t <= stops.front().first) return stops.front().second;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      const double span = stops[i].first - stops[i - 1].first;
      const double local = span > 0.0 ? (t - stops[i - 1].first) / span : 1.0;
      return Mix(stops[i - 1].second, stops[i].second, local);
    }
  }
  return stops.back().second;
}

}  // namespace artwork
