#pragma once
// Pictures built around the emblem: the ring pictures of the setup window
// (all 311 x 311 with the emblem at the same place, because the window swaps
// and sweeps between them), the round emblem, the watermark and the icons.
#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

Canvas EmblemOnWhite();      // 132
Canvas RoundEmblem();        // 133
Canvas EmblemWatermark();    // 154
Canvas FadedEmblem();        // 182
Canvas EmblemWithRing();     // 183: the swept part of the download ring
Canvas EmblemWithGlow();     // 190: the ring picture and the unswept ring

// Icon images of a given size on a transparent background.
Canvas EmblemIcon(int size);       // group 107
Canvas RoundEmblemIcon(int size);  // group 108

// Where the ring pictures put the emblem and the ring, for pictures that
// must line up with them (the finished page's background).
constexpr double kRingPictureSize = 311.0;
constexpr double kEmblemSize = 150.0;
constexpr double kRingRadius = 140.0;

}  // namespace artwork
