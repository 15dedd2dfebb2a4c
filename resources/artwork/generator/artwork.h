#pragma once
// The complete artwork of the setup program: which picture each skin bitmap
// id gets, and writing the files the resource script compiles in.
#include <functional>
#include <string>
#include <vector>

#include "resources/artwork/generator/raster/canvas.h"

namespace artwork {

struct BitmapSpec {
  int id;
  int width;
  int height;
  int bits_per_pixel;  // 24, or 32 with a zero fourth byte
  const char* picture;
  std::function<Canvas()> paint;
};

struct IconSpec {
  int id;
  const char* picture;
  std::function<Canvas(int size)> paint;
};

const std::vector<BitmapSpec>& Bitmaps();
const std::vector<IconSpec>& Icons();
// Pixel sizes of every icon group, smallest first.
const std::vector<int>& IconSizes();

// File names relative to the output folder.
std::string BitmapFileName(int id);  // bitmaps/bmp_<id>.bmp
std::string IconFileName(int id);    // icons/icon_<id>.ico
extern const char kResourceScriptName[];  // artwork.rc

// The resource script fragment listing every bitmap and icon group.
std::string ResourceScript();

// Writes every bitmap, icon and the resource script under `folder`
// (creating bitmaps/ and icons/). Returns false and says why in `error`.
bool WriteArtwork(const std::string& folder, std::string* error);

}  // namespace artwork
