#pragma once
// The 197 x 44 product name badges at the top left of the setup window.
#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

// Dark text and the full-colour emblem on white.
Canvas NameBadgeOnWhite();
// White text and the white emblem over the given 197 x 44 background (the
// corner of the finished page's purple background it is shown on).
Canvas NameBadgeOnPurple(Canvas background);

}  // namespace artwork
