#pragma once
// Message box icons on the box's white body.
#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

Canvas WarningTriangle();  // 175, 30 x 30
Canvas QuestionCircle();   // 192, 52 x 52

}  // namespace artwork
