/*
 * Computes a shadow bitmap from per-row column spans of the owner's shape. RenderShadow turns the
 * owner rows into anchors, narrows them, precomputes a round kernel of finished pixels, stamps it
 * along the edge of the anchors and then fills the middle and clears the owner's area. The anchors
 * carry the geometry through all these steps, while ShadowCanvas does the clipping and the flip to
 * bottom-up rows. Owner, shadow and anchor rows are numbered differently, so each step converts
 * between them with size and the offsets.
 */
#include "ui/dialogs/shadow_raster.h"

#include <algorithm>
#include <cmath>

namespace {

// Anchors: per shadow row, the columns the owner's shape covers in shadow
// coordinates, padded with empty entries above and below so that every row
// has a row above and below to compare with.
class Anchors {
 public:
  // An empty entry is {owner_width, 0} rather than {0, 0}: the comparisons between rows take the
  // largest start and the smallest end, so an empty neighbour acts as a narrower row.
  Anchors(std::size_t count, int32_t owner_width) : spans_(count, RowSpan{owner_width, 0}), empty_{owner_width, 0} {}

  RowSpan& operator[](std::size_t index) { return spans_[index]; }
  // Out of range reads as an empty entry, so odd styles cannot read past.
  const RowSpan& At(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(spans_.size())) return empty_;
    return spans_[static_cast<std::size_t>(index)];
  }
  std::size_t Count() const { return spans_.size(); }
  void Swap(Anchors& other) { spans_.swap(other.spans_); }

 private:
  std::vector<RowSpan> spans_;
  RowSpan empty_;
};

Anchors BuildAnchors(int32_t size, int32_t owner_width, int32_t owner_height, int32_t shadow_height,
                     const std::vector<RowSpan>& owner_rows) {
  // A negative size makes the shadow lower than the owner, so the larger height is needed to hold
  // all owner rows. The 2 extra entries are the empty ones at the top and bottom.
  const int32_t count = std::max(owner_height, shadow_height);
  Anchors anchors(static_cast<std::size_t>(count) + 2, owner_width);
  // Entry 0 stays empty. With size 5, owner row 0 goes to entry 6, which is shadow row 5; with a
  // negative size the owner rows start at entry 1 and the row lookup adds the difference.
  const int32_t first = std::max<int32_t>(size, 0) + 1;
  for (int32_t y = 0; y < owner_height && y < static_cast<int32_t>(owner_rows.size()); ++y) {
    const std::size_t entry = static_cast<std::size_t>(first + y);
    if (entry >= anchors.Count() - 1) break;
    const RowSpan& row = owner_rows[static_cast<std::size_t>(y)];
    anchors[entry] = row.Empty() ? RowSpan{owner_width, 0} : RowSpan{row.start + size, row.end + size};
  }
  return anchors;
}

// Narrows every span by one pixel per pass, taking the rows above and below
// into account, so a sharper shadow than its size starts further inside.
void Erode(Anchors* anchors, int passes) {
  // The copy gives both buffers the same outer entries, which the passes skip. Each pass reads one
  // buffer and writes the other, so no row is compared with a neighbour already narrowed in the
  // same pass.
  Anchors next = *anchors;
  const int64_t last = static_cast<int64_t>(anchors->Count()) - 2;
  for (int pass = 0; pass < passes; ++pass) {
    for (int64_t i = 1; i <= last; ++i) {
      const RowSpan& above = anchors->At(i - 1);
      const RowSpan& here = anchors->At(i);
      const RowSpan& below = anchors->At(i + 1);
      // In the inner rows of a rectangle, {5, 105} becomes {8, 102} after 3 passes. A row next to
      // an empty one gets a start of at least owner_width + 1 and an end of at most -1, so it
      // becomes empty too and the shape also loses a row at the top and bottom per pass.
      next[static_cast<std::size_t>(i)] = RowSpan{std::max({above.start, here.start, below.start}) + 1,
                                                  std::min({above.end, here.end, below.end}) - 1};
    }
    anchors->Swap(next);
  }
}

// A square table of finished pixels for offsets from -reach to reach, so stamping needs no square
// root per pixel. Index moves both offsets up by reach: with reach 2 the side is 5 and the centre
// (0, 0) is entry 12. At does not check its arguments, so callers must stay within reach.
class Kernel {
 public:
  Kernel(const ShadowStyle& style, int32_t reach, int32_t solid_radius) : reach_(reach), side_(2 * reach + 1) {
    values_.resize(static_cast<std::size_t>(side_) * side_);
    for (int32_t dy = -reach; dy <= reach; ++dy) {
      for (int32_t dx = -reach; dx <= reach; ++dx) {
        const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        values_[Index(dx, dy)] = ShadowPixel(style.colour, AlphaAt(style, distance, reach, solid_radius));
      }
    }
  }
  int32_t Reach() const { return reach_; }
  uint32_t At(int32_t dx, int32_t dy) const { return values_[Index(dx, dy)]; }

 private:
  static uint8_t AlphaAt(const ShadowStyle& style, double distance, int32_t reach, int32_t solid_radius) {
    if (distance < solid_radius) return style.darkness;
    if (distance > reach) return 0;
    // The alpha falls linearly outside the solid radius. With solid radius 2, sharpness 3 and
    // darkness 40, distance 3 gives 0.75 * 40 = 30 and distance 5 gives 0.25 * 40 = 10; the + 1.0
    // keeps the outermost ring above zero.
    const double fraction = 1.0 - (distance - solid_radius) / (style.sharpness + 1.0);
    return static_cast<uint8_t>(std::max(0.0, fraction * style.darkness));
  }
  std::size_t Index(int32_t dx, int32_t dy) const {
    return static_cast<std::size_t>(dy + reach_) * side_ + static_cast<std::size_t>(dx + reach_);
  }

  int32_t reach_;
  int32_t side_;
  std::vector<uint32_t> values_;
};

// The picture in shadow coordinates (rows from the top) over the bottom-up
// buffer.
class ShadowCanvas {
 public:
  ShadowCanvas(uint32_t* pixels, int32_t width, int32_t height) : pixels_(pixels), width_(width), height_(height) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // Lays the kernel centred on (x, y), keeping the larger value per pixel.
  void LayKernel(const Kernel& kernel, int32_t x, int32_t y) {
    const int32_t reach = kernel.Reach();
    for (int32_t dy = -reach; dy <= reach; ++dy) {
      const int32_t row = y + dy;
      if (row < 0 || row >= height_) continue;
      uint32_t* line = Line(row);
      for (int32_t dx = -reach; dx <= reach; ++dx) {
        const int32_t column = x + dx;
        if (column < 0 || column >= width_) continue;
        // Alpha is the top byte and the pixels share one colour, so the larger number is the
        // stronger shadow. Adding instead would darken the places where neighbouring stamps
        // overlap.
        line[column] = std::max(line[column], kernel.At(dx, dy));
      }
    }
  }

  // Writes the half-open range [from, to). A range with from >= to writes nothing, so callers may
  // pass empty anchors without testing them.
  void Fill(int32_t y, int32_t from, int32_t to, uint32_t value) {
    if (y < 0 || y >= height_) return;
    uint32_t* line = Line(y);
    for (int32_t x = std::max(from, 0); x < std::min(to, width_); ++x) line[x] = value;
  }

 private:
  uint32_t* Line(int32_t y) { return pixels_ + static_cast<std::size_t>(height_ - 1 - y) * width_; }

  uint32_t* pixels_;
  int32_t width_;
  int32_t height_;
};

// Where shadow row y finds its anchor.
int64_t AnchorIndex(int32_t size, int32_t y) { return size < 0 ? int64_t{y} + 1 - size : int64_t{y} + 1; }

// The soft edge: the kernel laid along the left and right ends of every
// row, and along the whole row where the row above or below is narrower.
void DrawSoftBorder(const Anchors& anchors, const Kernel& kernel, int32_t size, ShadowCanvas* canvas) {
  const int32_t reach = kernel.Reach();
  // Centres keep a distance of reach from the top and bottom. For a rectangular owner this is just
  // where the narrowed anchors begin: size 5 and sharpness 8 give 3 passes, so the first row left
  // is 5 + 3 = 8.
  for (int32_t y = reach; y <= canvas->Height() - reach - 1; ++y) {
    // With size -3, shadow row 0 reads entry 4, where BuildAnchors put owner row 3.
    const int64_t index = AnchorIndex(size, y);
    const RowSpan& here = anchors.At(index);
    if (here.start >= here.end) continue;
    const RowSpan& above = anchors.At(index - 1);
    const RowSpan& below = anchors.At(index + 1);
    int32_t x = here.start;
    // Between equal neighbours, a row {5, 105} gets stamps only at columns 5 and 104. If the row
    // above is {9, 101}, columns 5 to 9 and 100 to 104 are stamped, which closes the step between
    // the rows. The second loop starts no earlier than the first one stopped, so no column is
    // stamped twice.
    for (const int32_t left_end = std::min(std::max(above.start, below.start) + 1, here.end); x < left_end; ++x) {
      canvas->LayKernel(kernel, x, y);
    }
    for (x = std::max(x, std::min(above.end, below.end) - 1); x < here.end; ++x) canvas->LayKernel(kernel, x, y);
  }
}

// The solid core between the anchors, and the cut-out under the owner.
void DrawCoreAndCutOut(const ShadowStyle& style, const Anchors& anchors, int32_t reach, int32_t owner_height,
                       const std::vector<RowSpan>& owner_rows, ShadowCanvas* canvas) {
  const int32_t size = style.size;
  const uint32_t core = ShadowPixel(style.colour, style.darkness);
  // The rows run over the core and also over the owner's own rows, which the offset may push
  // beyond it. With size and sharpness 30 and y_offset 4, the owner's top is at shadow row 26, so
  // the loop starts there and not at 30.
  const int32_t first = std::min(reach, std::max(size - style.y_offset, 0));
  const int32_t end = std::max(canvas->Height() - reach, std::min(owner_height + size - style.y_offset,
                                                                 owner_height + 2 * size));
  for (int32_t y = first; y < end; ++y) {
    const RowSpan& anchor = anchors.At(AnchorIndex(size, y));
    const int32_t q = y - size + style.y_offset;
    // Rows above or below the owner, or without a span in owner_rows, have nothing to cut out and
    // get the core across the whole anchor.
    if (q < 0 || q >= owner_height || q >= static_cast<int32_t>(owner_rows.size())) {
      canvas->Fill(y, anchor.start, anchor.end, core);
      continue;
    }
    const int32_t shift = size - style.x_offset;
    const int32_t owner_start = owner_rows[static_cast<std::size_t>(q)].start + shift;
    const int32_t owner_end = owner_rows[static_cast<std::size_t>(q)].end + shift;
    canvas->Fill(y, anchor.start, std::min(owner_start, anchor.end), core);
    // Clears the owner's whole span and not just the part within the anchor, because the soft
    // border's stamps reach under the owner. An empty owner row arrives with its start past its
    // end, so nothing is cut.
    canvas->Fill(y, std::max(owner_start, 0), std::min(owner_end, canvas->Width()), 0);
    canvas->Fill(y, std::max(owner_end, anchor.start), anchor.end, core);
  }
}

}  // namespace

std::vector<RowSpan> OwnerRowsFromShape(int32_t width, int32_t height, const ShapeTest& inside) {
  std::vector<RowSpan> rows(static_cast<std::size_t>(std::max(height, 0)), RowSpan{width, 0});
  for (int32_t y = 0; y < height; ++y) {
    int32_t start = 0;
    while (start < width && !inside(start, y)) ++start;
    // No column was accepted, so the row keeps its empty span. Past this point `start` is known to
    // be inside, which ends the scan from the right there at the latest. Accepting only columns 3
    // and 7 gives {3, 8}.
    if (start == width) continue;
    int32_t last = width - 1;
    while (last > start && !inside(last, y)) --last;
    rows[static_cast<std::size_t>(y)] = RowSpan{start, last + 1};
  }
  return rows;
}

std::vector<RowSpan> RectangleOwnerRows(int32_t width, int32_t height) {
  return std::vector<RowSpan>(static_cast<std::size_t>(std::max(height, 0)), RowSpan{0, width});
}

Pixel PremultiplyColour(ColorRef colour, uint8_t alpha) {
  // The division truncates: a channel of 50 at alpha 30 becomes 1500 / 255 = 5.
  return MakePixel(static_cast<uint8_t>(RedOf(colour) * alpha / 255), static_cast<uint8_t>(GreenOf(colour) * alpha / 255),
                   static_cast<uint8_t>(BlueOf(colour) * alpha / 255));
}

uint32_t ShadowPixel(ColorRef colour, uint8_t alpha) {
  return static_cast<uint32_t>(alpha) << 24 | PremultiplyColour(colour, alpha);
}

// A negative size shrinks the picture: an owner of 100 with size -10 gives 80, and with size -50
// gives 0, which RenderShadow turns away before it draws.
int32_t ShadowWidth(const ShadowStyle& style, int32_t owner_width) { return owner_width + 2 * style.size; }
int32_t ShadowHeight(const ShadowStyle& style, int32_t owner_height) { return owner_height + 2 * style.size; }

void RenderShadow(const ShadowStyle& style, int32_t owner_width, int32_t owner_height,
                  const std::vector<RowSpan>& owner_rows, uint32_t* pixels) {
  const int32_t size = style.size;
  const int32_t width = ShadowWidth(style, owner_width);
  const int32_t height = ShadowHeight(style, owner_height);
  if (pixels == nullptr || width <= 0 || height <= 0 || owner_width <= 0 || owner_height <= 0) return;

  Anchors anchors = BuildAnchors(size, owner_width, owner_height, height, owner_rows);
  Erode(&anchors, std::max(style.sharpness - size, 0));

  const int32_t reach = std::max<int32_t>(style.sharpness, size);
  // When size exceeds sharpness the kernel needs a solid middle to bridge the difference;
  // otherwise the fade starts at its centre. Size 5 and sharpness 3 give reach 5 and solid radius
  // 2.
  const int32_t solid_radius = size > style.sharpness ? size - style.sharpness : 0;
  const Kernel kernel(style, reach, solid_radius);

  ShadowCanvas canvas(pixels, width, height);
  // The border must come first: its stamps spill inwards, and the plain overwriting fills of the
  // next call replace them with the even core and the cut-out.
  DrawSoftBorder(anchors, kernel, size, &canvas);
  DrawCoreAndCutOut(style, anchors, reach, owner_height, owner_rows, &canvas);
}
