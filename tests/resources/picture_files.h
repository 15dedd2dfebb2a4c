#pragma once
// Readers for the committed pictures, written from the file formats alone so
// that they check the generator instead of repeating it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artwork_test {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path);

// A BMP file taken apart; `error` is empty when every header field is
// consistent with a bottom-up, uncompressed 24 or 32-bit picture.
struct BmpFile {
  int width = 0;
  int height = 0;  // as stored; positive means bottom-up
  int bits_per_pixel = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB per pixel, rows top to bottom
  std::string error;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
BmpFile ReadBmp(const std::filesystem::path& path);

struct IconEntry {
  int size = 0;
  int bits_per_pixel = 0;
  int alpha_min = 255;
  int alpha_max = 0;
  bool mask_matches_alpha = false;  // AND mask set exactly where alpha is 0
};
struct IcoFile {
  std::vector<IconEntry> entries;
  std::string error;
};
IcoFile ReadIco(const std::filesystem::path& path);

}  // namespace artwork_test
