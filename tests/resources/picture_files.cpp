/*
 * Loads a picture file whole into a byte vector and decodes it by fixed little-endian offsets,
 * comparing the header fields with each other and with the real file length. ReadBmp and ReadIco
 * both go through ReadAll, Le16, Le32 and Stride, and report problems through the result's error
 * text instead of throwing one of their own. Length checks come before the pixel loops because the
 * byte helpers index without bounds checks. Callers should look at the error before using the
 * pixels or entries.
 */
#include "tests/resources/picture_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace artwork_test {
namespace {

uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The low half comes first, so the bytes 36 00 00 00 (hex) give 54. The caller must ensure that
// four bytes exist at the offset.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return Le16(b, at) | (static_cast<uint32_t>(Le16(b, at + 2)) << 16);
}

// Rows are padded to a multiple of four bytes: 3 pixels of 24 bits need 9 bytes and take 12, and
// 16 mask bits take 4.
size_t Stride(int width, int bits) { return static_cast<size_t>((width * bits + 31) / 32) * 4; }

}  // namespace

// A file that cannot be opened gives an empty vector, which both readers then refuse by its size.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

BmpFile ReadBmp(const std::filesystem::path& path) {
  BmpFile bmp;
  const std::vector<uint8_t> b = ReadAll(path);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
    bmp.error = "not a BMP file";
    return bmp;
  }
  bmp.width = static_cast<int32_t>(Le32(b, 18));
  bmp.height = static_cast<int32_t>(Le32(b, 22));
  bmp.bits_per_pixel = static_cast<int>(Le16(b, 28));
  const uint32_t offset = Le32(b, 10);
  // The first mismatch wins. Pixels must start at 54, straight after the 14-byte file header and
  // the 40-byte info header.
  if (Le32(b, 2) != b.size()) bmp.error = "file size field differs from the file";
  else if (Le32(b, 14) != 40) bmp.error = "not a BITMAPINFOHEADER";
  else if (bmp.width <= 0 || bmp.height <= 0) bmp.error = "not a bottom-up picture";
  else if (Le16(b, 26) != 1 || Le32(b, 30) != 0) bmp.error = "planes or compression wrong";
  else if (bmp.bits_per_pixel != 24 && bmp.bits_per_pixel != 32) bmp.error = "unexpected bit depth";
  else if (offset != 54 || Le32(b, 34) != Stride(bmp.width, bmp.bits_per_pixel) * bmp.height) bmp.error = "bad layout";
  else if (b.size() != offset + Stride(bmp.width, bmp.bits_per_pixel) * bmp.height) bmp.error = "pixel data size";
  // Past this point the sizes agree, so the loops stay inside the buffer. On an earlier error
  // pixels is empty and At must not be called.
  if (!bmp.error.empty()) return bmp;

  const size_t stride = Stride(bmp.width, bmp.bits_per_pixel);
  const int bytes = bmp.bits_per_pixel / 8;
  for (int y = 0; y < bmp.height; ++y) {
    // The file stores the bottom row first, so y = 0 reads the last stored row.
    const size_t row = offset + stride * static_cast<size_t>(bmp.height - 1 - y);
    for (int x = 0; x < bmp.width; ++x) {
      const size_t p = row + static_cast<size_t>(x) * bytes;
      const uint32_t fourth = bytes == 4 ? b[p + 3] : 0;
      bmp.pixels.push_back(fourth << 24 | static_cast<uint32_t>(b[p + 2]) << 16 | b[p + 1] << 8 | b[p]);
    }
    for (size_t pad = row + static_cast<size_t>(bmp.width) * bytes; pad < row + stride; ++pad) {
      if (b[pad] != 0) bmp.error = "row padding not zero";
    }
  }
  return bmp;
}

IcoFile ReadIco(const std::filesystem::path& path) {
  IcoFile ico;
  const std::vector<uint8_t> b = ReadAll(path);
  if (b.size() < 6 || Le16(b, 0) != 0 || Le16(b, 2) != 1) {
    ico.error = "not an icon file";
    return ico;
  }
  const uint32_t count = Le16(b, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t dir = 6 + 16 * i;
    if (dir + 16 > b.size()) {
      ico.error = "directory runs past the end";
      return ico;
    }
    IconEntry entry;
    entry.size = b[dir] == 0 ? 256 : b[dir];
    const uint32_t length = Le32(b, dir + 8);
    const uint32_t offset = Le32(b, dir + 12);
    const size_t colour = static_cast<size_t>(entry.size) * entry.size * 4;
    const size_t mask_stride = Stride(entry.size, 1);
    // The length test comes before the header reads because it proves that at least 40 bytes lie
    // at the offset. A 16-pixel entry needs 40 + 1024 + 64 = 1128 bytes. The stored height is
    // doubled because it counts the colour and mask rows together.
    if (offset + static_cast<size_t>(length) > b.size() || length != 40 + colour + mask_stride * entry.size ||
        Le32(b, offset) != 40 || static_cast<int>(Le32(b, offset + 4)) != entry.size ||
        static_cast<int>(Le32(b, offset + 8)) != 2 * entry.size) {
      ico.error = "entry " + std::to_string(i) + " is inconsistent";
      return ico;
    }
    entry.bits_per_pixel = static_cast<int>(Le16(b, offset + 14));
    entry.mask_matches_alpha = true;
    for (int y = 0; y < entry.size; ++y) {
      for (int x = 0; x < entry.size; ++x) {
        const int alpha = b[offset + 40 + (static_cast<size_t>(y) * entry.size + x) * 4 + 3];
        // Colour and mask rows are stored in the same order, so y needs no flip here. The leftmost
        // pixel is the highest bit: x = 10 reads byte 1 with 0x20.
        const uint8_t mask_byte = b[offset + 40 + colour + mask_stride * y + x / 8];
        const bool masked = (mask_byte & (0x80 >> (x % 8))) != 0;
        entry.alpha_min = std::min(entry.alpha_min, alpha);
        entry.alpha_max = std::max(entry.alpha_max, alpha);
        if (masked != (alpha == 0)) entry.mask_matches_alpha = false;
      }
    }
    ico.entries.push_back(entry);
  }
  return ico;
}

}  // namespace artwork_test
