#pragma once
// The 17 x 21 close and minimise buttons in their colour variants, and the
// 14 x 7 chevrons of the Custom toggle. Each carries the background it sits
// on.
#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

constexpr int kGlyphWidth = 17;
constexpr int kGlyphHeight = 21;

// A glyph over a background canvas of the glyph's size.
Canvas CloseGlyph(Canvas background, Rgb ink);
Canvas MinimiseGlyph(Canvas background, Rgb ink);
// A glyph background in one colour.
Canvas GlyphBackground(Rgb colour);

Canvas Chevron(bool down, Rgb ink);

}  // namespace artwork
