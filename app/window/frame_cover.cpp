/*
 * Reduces a frame's changed spans to a few disjoint rectangles and marks the overlays that must be
 * redrawn. Cover drops empty spans, orders the rest by band and then by column, and sweeps them
 * once, widening the last rectangle or opening a new one. The sweep compares with the last
 * rectangle alone, so it depends on that order.
 */
#include "app/window/frame_cover.h"

#include <algorithm>

bool Overlap(const SkinRect& a, const SkinRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void MarkOverlaysToRemake(const std::vector<SkinRect>& changes, std::vector<FrameOverlay>* overlays) {
  for (bool grew = true; grew;) {
    grew = false;
    for (FrameOverlay& overlay : *overlays) {
      if (overlay.remake) continue;
      const auto reaches = [&overlay](const SkinRect& area) { return Overlap(area, overlay.area); };
      const auto reaches_overlay = [&reaches](const FrameOverlay& other) { return other.remake && reaches(other.area); };
      if (std::any_of(changes.begin(), changes.end(), reaches) ||
          std::any_of(overlays->begin(), overlays->end(), reaches_overlay)) {
        overlay.remake = grew = true;
      }
    }
  }
}

// At least one row per band keeps Cover from dividing by zero, and a gap of at least 0 makes
// touching or overlapping spans join.
FrameCover::FrameCover(int32_t band_rows, int32_t join_gap)
    : band_rows_(std::max(band_rows, 1)), join_gap_(std::max(join_gap, 0)) {}

const std::vector<SkinRect>& FrameCover::Cover(const std::vector<FrameSpan>& spans) {
  const int32_t rows = band_rows_;
  // Rounds toward minus infinity, so that rows just above 0 do not share band 0: with 4 rows per
  // band, y = -1 and -4 give band -1, and -5 gives -2.
  const auto band = [rows](const FrameSpan& span) { return span.y >= 0 ? span.y / rows : (span.y + 1) / rows - 1; };
  sorted_.clear();
  std::copy_if(spans.begin(), spans.end(), std::back_inserter(sorted_),
               [](const FrameSpan& span) { return span.begin < span.end; });
  // A frame's spans come row by row, so the bands are runs already and only
  // each band's few spans need ordering by column.
  const auto by_band = [&band](const FrameSpan& a, const FrameSpan& b) { return band(a) < band(b); };
  if (!std::is_sorted(sorted_.begin(), sorted_.end(), by_band)) {
    std::stable_sort(sorted_.begin(), sorted_.end(), by_band);
  }
  for (auto first = sorted_.begin(); first != sorted_.end();) {
    const int32_t first_band = band(*first);
    const auto last = std::find_if(first, sorted_.end(), [&](const FrameSpan& span) { return band(span) != first_band; });
    std::sort(first, last, [](const FrameSpan& a, const FrameSpan& b) { return a.begin < b.begin; });
    first = last;
  }
  cover_.clear();
  int32_t open_band = 0;
  for (const FrameSpan& span : sorted_) {
    const int32_t span_band = band(span);
    if (!cover_.empty() && span_band == open_band && span.begin <= cover_.back().right + join_gap_) {
      // A span may end inside the open rectangle: with its right edge at 20, a span from 5 to 12
      // must leave it at 20.
      cover_.back().right = std::max(cover_.back().right, span.end);
      continue;
    }
    cover_.push_back(SkinRect{span.begin, span_band * rows, span.end, (span_band + 1) * rows});
    open_band = span_band;
  }
  return cover_;
}
