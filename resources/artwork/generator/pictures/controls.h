#pragma once
// Faces of the controls: check boxes, button faces and the folder of the
// browse button.
#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

enum class CheckLook { kEmpty, kEmptyStrong, kTicked, kTickedLight };

Canvas CheckBox(CheckLook look);            // 157-160, 14 x 14
Canvas ButtonFace(Rgb face);                // 100 x 32
Canvas Folder(Rgb colour);                  // 26 x 26

}  // namespace artwork
