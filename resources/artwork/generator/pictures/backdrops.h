#pragma once
// Full-width pictures: the page backgrounds, lines and progress bars, and
// the small dot.
#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

// The setup window's grid.
constexpr int kWindowWidth = 622;
constexpr int kWindowHeight = 405;
// Top-left corner of the ring pictures on the window (centred above the
// install button).
constexpr int kRingLeft = 156;
constexpr int kRingTop = 24;

Canvas FinishedBackground();  // 185: purple, with the emblem where the ring pictures show it
Canvas PlainBackground();     // 191
Canvas GreenLine();           // 135
Canvas WhiteLine();           // 153
Canvas ProgressFill();        // 155
Canvas ProgressTrack();       // 156
Canvas PurpleDot();           // 184

}  // namespace artwork
