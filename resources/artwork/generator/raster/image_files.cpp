/*
 * Builds whole BMP and ICO files in memory as byte vectors, which WriteBytes then puts on disk.
 * Both encoders share PutInfoHeader and write rows from the last to the first, because the
 * positive height declares them bottom-up. Everything is appended in file order, so the sizes and
 * offsets in the headers are computed ahead of the data they describe and have to agree with what
 * the row loops append.
 */
#include "resources/artwork/generator/raster/image_files.h"

#include <fstream>

namespace artwork {
namespace {

// Low byte first, and the casts drop the higher bits: 0x1234 becomes 0x34, 0x12.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dpi

// Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which take 4 words or 16
// bytes.
uint32_t RowBytes(int width, int bits_per_pixel) { return ((width * bits_per_pixel + 31) / 32) * 4; }

void PutInfoHeader(Bytes& out, int width, int height, int bits_per_pixel, uint32_t image_size) {
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits_per_pixel));
  Put32(out, 0);  // BI_RGB
  Put32(out, image_size);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);
  Put32(out, 0);
}

// Counts from the row's own start, because the 54 bytes of BMP headers are not a multiple of 4 and
// the total size would misplace the padding.
void PadRow(Bytes& out, size_t row_start, uint32_t row_bytes) {
  while (out.size() - row_start < row_bytes) out.push_back(0);
}

Bytes IconImage(const Canvas& canvas) {
  const int size = canvas.Width();
  const uint32_t mask_row = RowBytes(size, 1);
  const uint32_t image_size = static_cast<uint32_t>(size) * size * 4 + mask_row * size;
  Bytes out;
  // The height counts the colour rows and the mask rows.
  PutInfoHeader(out, size, size * 2, 32, image_size);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const Rgb c = canvas.ColourAt(x, y);
      out.push_back(ToByte(c.b));
      out.push_back(ToByte(c.g));
      out.push_back(ToByte(c.r));
      out.push_back(ToByte(canvas.At(x, y).a));
    }
  }
  // AND mask: 1 marks a fully transparent pixel, for readers without alpha.
  for (int y = size - 1; y >= 0; --y) {
    const size_t row_start = out.size();
    uint8_t bits = 0;
    for (int x = 0; x < size; ++x) {
      // The leftmost pixel takes the highest bit, so x = 10 sets 0x20 in the second byte. Testing
      // the rounded byte keeps the mask in step with the alpha stored above.
      if (ToByte(canvas.At(x, y).a) == 0) bits |= static_cast<uint8_t>(0x80 >> (x % 8));
      // The second condition writes the last, partly filled byte: a width of 20 gives 3 bytes,
      // padded to 4.
      if (x % 8 == 7 || x == size - 1) {
        out.push_back(bits);
        bits = 0;
      }
    }
    PadRow(out, row_start, mask_row);
  }
  return out;
}

}  // namespace

Bytes EncodeBmp(const Canvas& canvas, int bits_per_pixel) {
  const uint32_t row_bytes = RowBytes(canvas.Width(), bits_per_pixel);
  const uint32_t image_size = row_bytes * static_cast<uint32_t>(canvas.Height());
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, kFileHeaderSize + kInfoHeaderSize + image_size);
  Put32(out, 0);
  Put32(out, kFileHeaderSize + kInfoHeaderSize);
  PutInfoHeader(out, canvas.Width(), canvas.Height(), bits_per_pixel, image_size);
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    const size_t row_start = out.size();
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba& p = canvas.At(x, y);
      out.push_back(ToByte(p.b));
      out.push_back(ToByte(p.g));
      out.push_back(ToByte(p.r));
      if (bits_per_pixel == 32) out.push_back(0);
    }
    PadRow(out, row_start, row_bytes);
  }
  return out;
}

Bytes EncodeIco(const std::vector<Canvas>& images) {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, static_cast<uint32_t>(images.size()));
  std::vector<Bytes> bodies;
  for (const Canvas& image : images) bodies.push_back(IconImage(image));
  // Entries hold offsets from the start of the file, so the bodies are encoded beforehand for
  // their sizes; with two images the first body starts at 6 + 32 = 38.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int size = images[i].Width();
    out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));  // 0 means 256
    out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const Bytes& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // After a failed open the write does nothing and the result is false.
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file.good();
}

}  // namespace artwork
