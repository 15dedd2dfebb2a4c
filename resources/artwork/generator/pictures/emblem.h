#pragma once
// The product emblem: a rounded screen on a small stand with a record
// button in it. Every picture that shows the emblem draws it through here,
// so the pictures that replace each other on the setup window line up.
#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

struct EmblemStyle {
  Paint screen;  // fill of the screen
  Paint mark;    // the record button
  Paint stand;
};

// Full colour: gradient screen, white record button, purple stand.
EmblemStyle BrandEmblem(Point centre, double size);
// For dark backgrounds: white screen with a gradient record button.
EmblemStyle InverseEmblem(Point centre, double size);
// One flat colour throughout, the record button in the background's paint.
EmblemStyle FlatEmblem(Rgb colour, Paint background);

// Small sizes (icons up to 24 pixels) drop the ring of the record button,
// which would blur into the dot.
enum class EmblemDetail { kFull, kSmall };

// `size` is the screen's width; the whole emblem is `size` wide and about
// 0.9 x `size` high, centred on `centre`.
void DrawEmblem(Canvas& canvas, Point centre, double size, const EmblemStyle& style,
                EmblemDetail detail = EmblemDetail::kFull);
// The emblem's outline (screen and stand), for glows and masks.
Shape EmblemSilhouette(Point centre, double size);

}  // namespace artwork
