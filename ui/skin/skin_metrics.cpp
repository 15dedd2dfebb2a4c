/*
 * Both font heights come from one multiply-divide that rounds the magnitude and puts the sign back
 * afterwards.
 */
#include "ui/skin/skin_metrics.h"

int32_t MulDivRounded(int32_t value, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t magnitude = (product < 0 ? -product : product);
  const int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  // Adding half the divisor rounds to nearest: 10 points at 96 dpi give (960 + 36) / 72 = 13,
  // hence height -13.
  const int64_t rounded = (magnitude + divisor / 2) / divisor;
  const bool negative = (product < 0) != (denominator < 0);
  return static_cast<int32_t>(negative ? -rounded : rounded);
}

int32_t FontHeightForPixels(int32_t pixels, int32_t dpi) { return -MulDivRounded(pixels, dpi, 96); }

int32_t FontHeightForPoints(int32_t points, int32_t dpi) { return -MulDivRounded(points, dpi, 72); }
