#pragma once
// A small monoline sans-serif built into the generator, so that the product
// name is drawn the same on every machine (no system fonts). It has the
// letters of the product name; other characters are skipped.
//
// Units: x-height 5, cap height 7, baseline at y = 0, y growing downward.
#include <string>

#include "resources/artwork/generator/raster/shapes.h"

namespace artwork {

struct TextStyle {
  double scale = 1.0;         // pixels per unit
  double stroke = 1.0;        // stroke width in pixels
  double letter_gap = 1.9;    // units between the ink boxes of letters
};

// Width in pixels of a text's ink from the first letter to the last.
double TextWidth(const std::string& text, const TextStyle& style);
// The text as one shape, its baseline starting at `origin`.
Shape TextShape(const std::string& text, Point origin, const TextStyle& style);

}  // namespace artwork
