#pragma once
// Resolution arithmetic of the skin. Fonts follow the display's dots per
// inch; control rectangles and pictures stay in 96-dpi pixels.
//
// Pure functions, any thread.
#include <cstdint>

// value * numerator / denominator rounded half away from zero, with a 64-bit
// intermediate, as the system's MulDiv; -1 when denominator is 0.
int32_t MulDivRounded(int32_t value, int32_t numerator, int32_t denominator);

// LOGFONT heights (negative: character height) for a font given in pixels at
// 96 dpi, and for one given in points (1/72 inch), on a display of `dpi`.
int32_t FontHeightForPixels(int32_t pixels, int32_t dpi);
int32_t FontHeightForPoints(int32_t points, int32_t dpi);
