#pragma once
// Windows picture formats the resource compiler takes: BMP (bottom-up,
// BITMAPINFOHEADER, rows padded to 4 bytes) and ICO (32-bit BMP entries with
// an AND mask).
#include <cstdint>
#include <string>
#include <vector>

#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

using Bytes = std::vector<uint8_t>;

// 24 bits per pixel, or 32 with the fourth byte zero. The canvas is taken as
// opaque.
Bytes EncodeBmp(const Canvas& canvas, int bits_per_pixel);
// One entry per canvas (square, at most 256 pixels), in the order given.
Bytes EncodeIco(const std::vector<Canvas>& images);

bool WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace artwork
