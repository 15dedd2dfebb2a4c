#include "app/window/ripple_animation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Pixel kColourBits = 0x00FFFFFF;
constexpr Pixel kWhite = 0x00FFFFFF;
// The ripples start from white and every ring darkens toward this grey;
// both are greys, so one level describes the colour.
constexpr double kWhiteLevel = 255;
constexpr double kGreyLevel = 153;

double MoveTowardGrey(double level, double strength) { return level + (kGreyLevel - level) * strength; }

Pixel GreyPixel(double level) {
  const auto channel = static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
  return MakePixel(channel, channel, channel);
}

// The farthest any pixel of a width x height grid lies from (x, y): one of
// the corners.
double FarthestCorner(int32_t width, int32_t height, int32_t x, int32_t y) {
  const double dx = std::max(x, width - 1 - x);
  const double dy = std::max(y, height - 1 - y);
  return std::hypot(dx, dy);
}

}  // namespace

RippleAnimation::RippleAnimation(const SetupGeometry& geometry, const PixelImage& emblem,
                                 const PixelImage& installing_background)
    : geometry_(geometry),
      emblem_(emblem),
      background_(installing_background),
      colours_(kColourSteps, kWhite),
      band_first_(kColourSteps, 0),
      band_last_(kColourSteps, 0) {
  const int32_t width = std::max(geometry_.width, 0);
  const int32_t height = std::max(geometry_.height, 0);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  distances_.resize(count);
  colour_steps_.resize(count);
  const double farthest = FarthestCorner(width, height, geometry_.centre_x, geometry_.centre_y);
  steps_per_pixel_ = farthest > 0 ? (kColourSteps - 1) / farthest : 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double distance = std::hypot(x - geometry_.centre_x, y - geometry_.centre_y);
      const std::size_t index = static_cast<std::size_t>(y) * width + x;
      distances_[index] = static_cast<float>(distance);
      colour_steps_[index] = static_cast<uint16_t>(std::min(distance * steps_per_pixel_, kColourSteps - 1.0));
    }
  }
  FindEmblemRuns();
  // At most one ring per interval is alive, plus the one being started.
  rings_.reserve(static_cast<std::size_t>(kRingLifeMs / kRingIntervalMs + 2));
  frame_ = FrameBuffer(width, height);
  composed_colours_.assign(kColourSteps, kWhite);
  // Each ring changes at most a band edge and a band colour per frame, the
  // disc one more range; a table that changed everywhere is one range.
  changed_.reserve(kColourSteps / 2 + 1);
  // Two spans per changed range and row; a frame with more ranges than
  // this (a clock that jumps) grows the list once, and it keeps its size.
  constexpr std::size_t kTypicalRanges = 32;
  composed_spans_.reserve(kTypicalRanges * 2 * static_cast<std::size_t>(height));
  Reset();
}

// The emblem is drawn every frame with its white left out; finding its
// non-white runs once turns that into a few copies per row.
void RippleAnimation::FindEmblemRuns() {
  emblem_row_runs_.assign(1, 0);
  for (int32_t j = 0; j < emblem_.height; ++j) {
    int32_t i = 0;
    while (i < emblem_.width) {
      while (i < emblem_.width && (emblem_.At(i, j) & kColourBits) == kWhite) ++i;
      const int32_t begin = i;
      while (i < emblem_.width && (emblem_.At(i, j) & kColourBits) != kWhite) ++i;
      if (begin < i) emblem_runs_.push_back(ColumnSpan{begin, i});
    }
    emblem_row_runs_.push_back(emblem_runs_.size());
  }
}

void RippleAnimation::Reset() {
  rings_.clear();
  disc_radius_ = 0;
  std::fill(colours_.begin(), colours_.end(), kWhite);
  FindColourBands();
  frame_current_ = false;
}

void RippleAnimation::Advance(int64_t now_ms, int32_t install_progress) {
  DropExpiredRings(now_ms);
  if (rings_.empty() || now_ms - rings_.back().start_ms >= kRingIntervalMs) {
    RippleRing ring;
    ring.start_ms = now_ms;
    rings_.push_back(ring);
  }
  UpdateRings(now_ms);
  GrowDisc(install_progress);
  BuildColourTable();
}

void RippleAnimation::DropExpiredRings(int64_t now_ms) {
  // Rings are in start order, so the expired ones lead the list.
  const auto alive = std::find_if(rings_.begin(), rings_.end(),
                                  [now_ms](const RippleRing& ring) { return now_ms - ring.start_ms < kRingLifeMs; });
  rings_.erase(rings_.begin(), alive);
}

void RippleAnimation::UpdateRings(int64_t now_ms) {
  for (RippleRing& ring : rings_) {
    const int64_t age = std::max<int64_t>(now_ms - ring.start_ms, 0);
    ring.radius = static_cast<double>(age) * kRingSpeed;
    const int64_t remaining = kRingLifeMs - age;
    ring.strength = remaining < kRingFadeMs ? kRingStrength * static_cast<double>(remaining) / kRingFadeMs
                                            : kRingStrength;
  }
}

void RippleAnimation::GrowDisc(int32_t install_progress) {
  const int32_t progress = std::clamp(install_progress, 0, kFullProgress);
  const double target =
      kDiscStartRadius + (geometry_.max_radius - kDiscStartRadius) * progress / static_cast<double>(kFullProgress);
  disc_radius_ = std::min(target, disc_radius_ + kDiscGrowthPerFrame);
}

std::size_t RippleAnimation::ColourStepOf(double distance) const {
  const double step = std::ceil(distance * steps_per_pixel_);
  return static_cast<std::size_t>(std::clamp(step, 0.0, static_cast<double>(kColourSteps)));
}

// Oldest ring first: each ring moves the colour further toward grey, and
// the band between it and the previous (larger) ring takes the colour it
// made. The band beyond the oldest ring takes the oldest ring's colour, so
// a ring fades out of the picture smoothly and its removal changes nothing.
void RippleAnimation::BuildColourTable() {
  double level = kWhiteLevel;
  std::size_t band_end = kColourSteps;
  for (const RippleRing& ring : rings_) {
    level = MoveTowardGrey(level, ring.strength);
    const std::size_t band_begin = std::min(ColourStepOf(ring.radius), band_end);
    std::fill(colours_.begin() + static_cast<std::ptrdiff_t>(band_begin),
              colours_.begin() + static_cast<std::ptrdiff_t>(band_end), GreyPixel(level));
    band_end = band_begin;
  }
  level = MoveTowardGrey(level, kInnerStep);
  std::fill(colours_.begin(), colours_.begin() + static_cast<std::ptrdiff_t>(band_end), GreyPixel(level));
  FindColourBands();
}

// For each entry, the first and last entry of the run of equal colours it
// belongs to (DrawRipples fills such runs at once).
void RippleAnimation::FindColourBands() {
  std::size_t begin = 0;
  while (begin < kColourSteps) {
    std::size_t end = begin + 1;
    while (end < kColourSteps && colours_[end] == colours_[begin]) ++end;
    std::fill(band_first_.begin() + static_cast<std::ptrdiff_t>(begin),
              band_first_.begin() + static_cast<std::ptrdiff_t>(end), static_cast<uint16_t>(begin));
    std::fill(band_last_.begin() + static_cast<std::ptrdiff_t>(begin),
              band_last_.begin() + static_cast<std::ptrdiff_t>(end), static_cast<uint16_t>(end - 1));
    begin = end;
  }
}

void RippleAnimation::Render(FrameBuffer* frame) const {
  if (frame->width != geometry_.width || frame->height != geometry_.height) {
    *frame = FrameBuffer(geometry_.width, geometry_.height);
  }
  for (int32_t y = 0; y < frame->height; ++y) {
    ComposeRow(y, ColumnSpan{0, geometry_.width}, DiscColumns(y), &frame->At(0, y));
  }
}

// The columns `columns` of row y, each pixel exactly as a whole row would
// have it, and nothing drawn twice: what lies wholly inside the disc gets
// only the background. Every pixel is written from the tables and pictures
// alone (the disc edge blends over the ripple drawn just before it), so
// drawing a pixel again gives the same value.
void RippleAnimation::ComposeRow(int32_t y, ColumnSpan columns, const DiscRow& disc, Pixel* row) const {
  // Most of a frame's spans are thin ring edges away from the disc and the
  // emblem: they take the ripples alone.
  const bool clear_of_disc = columns.end <= disc.outer.begin || columns.begin >= disc.outer.end;
  const int32_t emblem_row = y - geometry_.ring_y;
  const bool clear_of_emblem = !EmblemShown() || emblem_row < 0 || emblem_row >= emblem_.height ||
                               columns.end <= geometry_.ring_x || columns.begin >= geometry_.ring_x + emblem_.width;
  if (clear_of_disc && clear_of_emblem) {
    DrawRipples(y, columns, row);
    return;
  }
  const ColumnSpan left{columns.begin, std::min(columns.end, disc.inner.begin)};
  const ColumnSpan right{std::max(columns.begin, disc.inner.end), columns.end};
  DrawRipples(y, left, row);
  DrawRipples(y, right, row);
  if (EmblemShown()) {
    DrawEmblem(y, left, row);
    DrawEmblem(y, right, row);
  }
  // The disc cut to the columns keeps inner within outer, so its two edge
  // runs stay apart and no edge pixel is blended twice.
  DiscRow cut;
  cut.outer = ColumnSpan{std::max(disc.outer.begin, columns.begin), std::min(disc.outer.end, columns.end)};
  if (cut.outer.begin >= cut.outer.end) return;
  cut.inner.begin = std::clamp(disc.inner.begin, cut.outer.begin, cut.outer.end);
  cut.inner.end = std::clamp(disc.inner.end, cut.inner.begin, cut.outer.end);
  DrawDisc(y, cut, row);
}

bool RippleAnimation::Compose() {
  if (!frame_current_ || EmblemShown() != composed_emblem_ || disc_radius_ < composed_disc_radius_) {
    Render(&frame_);
    RememberComposed();
    composed_whole_ = true;
    composed_spans_.clear();
    return true;
  }
  FindChangedRanges();
  if (changed_.empty()) return false;
  composed_whole_ = false;
  composed_spans_.clear();
  ComposeChangedRanges();
  RememberComposed();
  return true;
}

void RippleAnimation::RememberComposed() {
  std::copy(colours_.begin(), colours_.end(), composed_colours_.begin());
  composed_disc_radius_ = disc_radius_;
  composed_emblem_ = EmblemShown();
  frame_current_ = true;
}

// A pixel takes colour entry s when s <= distance x steps_per_pixel < s + 1
// (the last entry also takes everything farther), and the disc decides the
// pixels less than its radius away (the edge blends the last pixel inside).
// Distances and bounds are computed alike in double precision, so a tenth
// of a pixel each way keeps rounding from leaving a changed pixel out
// (ComposeChangedRanges adds a column at each end for the same reason);
// drawing an unchanged one again is harmless. Every pixel drawn beyond the
// changes is copied and sent again too, so the margins stay thin.
void RippleAnimation::FindChangedRanges() {
  changed_.clear();
  if (steps_per_pixel_ <= 0) return;
  constexpr double kMargin = 0.1;
  constexpr double kBeyondAll = 1e9;
  for (std::size_t step = 0; step < kColourSteps;) {
    if (colours_[step] == composed_colours_[step]) {
      ++step;
      continue;
    }
    const std::size_t begin = step;
    while (step < kColourSteps && colours_[step] != composed_colours_[step]) ++step;
    const double outer = step == kColourSteps ? kBeyondAll : static_cast<double>(step) / steps_per_pixel_ + kMargin;
    changed_.push_back(DistanceRange{static_cast<double>(begin) / steps_per_pixel_ - kMargin, outer});
  }
  if (disc_radius_ != composed_disc_radius_) {
    changed_.push_back(DistanceRange{composed_disc_radius_ - 1 - kMargin, disc_radius_ + kMargin});
  }
  // A pixel more than a pixel inside both the old and the new disc shows the
  // background in both frames: rings that cross the grown disc change
  // nothing there.
  const double kept_inside = std::min(composed_disc_radius_, disc_radius_) - 1 - kMargin;
  if (kept_inside > 0) {
    for (DistanceRange& range : changed_) range.inner = std::max(range.inner, kept_inside);
    changed_.erase(std::remove_if(changed_.begin(), changed_.end(),
                                  [](const DistanceRange& range) { return range.outer <= range.inner; }),
                   changed_.end());
  }
  std::sort(changed_.begin(), changed_.end(),
            [](const DistanceRange& a, const DistanceRange& b) { return a.inner < b.inner; });
  std::size_t merged = 0;
  for (const DistanceRange& range : changed_) {
    if (merged > 0 && range.inner <= changed_[merged - 1].outer) {
      changed_[merged - 1].outer = std::max(changed_[merged - 1].outer, range.outer);
    } else {
      changed_[merged++] = range;
    }
  }
  changed_.resize(merged);
}

// Within row y the pixels between `inner` and `outer` from the centre lie in
// at most two column runs, |x - centre_x| between the two half-chords.
void RippleAnimation::ComposeChangedRanges() {
  const double centre_x = geometry_.centre_x;
  const int32_t width = geometry_.width;
  const auto column = [width](double x) {
    return static_cast<int32_t>(std::clamp(x, 0.0, static_cast<double>(width)));
  };
  for (int32_t y = 0; y < frame_.height; ++y) {
    const double dy = std::abs(static_cast<double>(y - geometry_.centre_y));
    const DiscRow disc = DiscColumns(y);
    Pixel* row = &frame_.At(0, y);
    for (const DistanceRange& range : changed_) {
      if (range.outer < dy) continue;
      const double outer = std::sqrt(range.outer * range.outer - dy * dy);
      const double inner = range.inner > dy ? std::sqrt(range.inner * range.inner - dy * dy) : 0;
      const ColumnSpan left{column(std::floor(centre_x - outer)), column(std::ceil(centre_x - inner) + 1)};
      const ColumnSpan right{column(std::floor(centre_x + inner)), column(std::ceil(centre_x + outer) + 1)};
      if (left.end >= right.begin) {
        ComposeSpan(y, ColumnSpan{left.begin, right.end}, disc, row);
      } else {
        ComposeSpan(y, left, disc, row);
        ComposeSpan(y, right, disc, row);
      }
    }
  }
}

void RippleAnimation::ComposeSpan(int32_t y, ColumnSpan columns, const DiscRow& disc, Pixel* row) {
  if (columns.begin >= columns.end) return;
  ComposeRow(y, columns, disc, row);
  composed_spans_.push_back(FrameSpan{y, columns.begin, columns.end});
}

// One square root per row bounds the disc; the distance table decides the
// pixels near its edge. The inner span keeps a column of margin on each
// side so that rounding never puts a partly covered pixel in it.
RippleAnimation::DiscRow RippleAnimation::DiscColumns(int32_t y) const {
  DiscRow disc;
  const double dy = y - geometry_.centre_y;
  if (disc_radius_ <= 0 || std::abs(dy) >= disc_radius_ || y >= background_.height) return disc;
  const int32_t limit = std::min(geometry_.width, background_.width);
  const double centre_x = geometry_.centre_x;
  const double outer_half = std::sqrt(disc_radius_ * disc_radius_ - dy * dy);
  disc.outer.begin = std::clamp(static_cast<int32_t>(std::floor(centre_x - outer_half)), 0, limit);
  disc.outer.end = std::clamp(static_cast<int32_t>(std::ceil(centre_x + outer_half)) + 1, disc.outer.begin, limit);
  disc.inner = ColumnSpan{disc.outer.begin, disc.outer.begin};
  const double inner_radius = disc_radius_ - 1;
  if (std::abs(dy) < inner_radius) {
    const double inner_half = std::sqrt(inner_radius * inner_radius - dy * dy);
    const auto begin = static_cast<int32_t>(std::ceil(centre_x - inner_half)) + 1;
    const auto end = static_cast<int32_t>(std::floor(centre_x + inner_half));
    if (begin < end) {
      disc.inner.begin = std::clamp(begin, disc.outer.begin, disc.outer.end);
      disc.inner.end = std::clamp(end, disc.inner.begin, disc.outer.end);
    }
  }
  return disc;
}

// Within a row the colour entries grow with the distance from the centre
// column on either side, and the table holds a few long bands of one
// colour: the row is filled run by run, each run's end found by a binary
// search for the first entry past its band, instead of a table lookup per
// pixel. Every pixel still gets colours_[its entry].
void RippleAnimation::DrawRipples(int32_t y, ColumnSpan columns, Pixel* row) const {
  const uint16_t* steps = &colour_steps_[static_cast<std::size_t>(y) * geometry_.width];
  // The thin spans Compose draws for a moving ring are cheaper pixel by
  // pixel than with a search per run.
  constexpr int32_t kShortSpan = 64;
  if (columns.end - columns.begin < kShortSpan) {
    for (int32_t x = columns.begin; x < columns.end; ++x) row[x] = colours_[steps[x]];
    return;
  }
  const int32_t centre = std::clamp(geometry_.centre_x, columns.begin, columns.end);
  // Left of the centre the entries fall as x grows: a run lasts while they
  // stay at or above its band's first entry.
  for (int32_t x = columns.begin; x < centre;) {
    const uint16_t first = band_first_[steps[x]];
    const int32_t end = static_cast<int32_t>(
        std::partition_point(steps + x, steps + centre, [first](uint16_t step) { return step >= first; }) - steps);
    std::fill(row + x, row + end, colours_[steps[x]]);
    x = end;
  }
  // From the centre on they grow: a run lasts while they stay within its band.
  for (int32_t x = centre; x < columns.end;) {
    const uint16_t last = band_last_[steps[x]];
    const int32_t end = static_cast<int32_t>(
        std::partition_point(steps + x, steps + columns.end, [last](uint16_t step) { return step <= last; }) - steps);
    std::fill(row + x, row + end, colours_[steps[x]]);
    x = end;
  }
}

void RippleAnimation::DrawEmblem(int32_t y, ColumnSpan columns, Pixel* row) const {
  const int32_t j = y - geometry_.ring_y;
  if (j < 0 || j >= emblem_.height) return;
  // Emblem column i lands on frame column ring_x + i.
  const int32_t first = std::max(0, columns.begin) - geometry_.ring_x;
  const int32_t last = std::min(geometry_.width, columns.end) - geometry_.ring_x;  // exclusive
  if (first >= last) return;
  const Pixel* source = &emblem_.pixels[static_cast<std::size_t>(j) * emblem_.width];
  // The runs lie left to right: Compose draws short spans, so start at the
  // first run that reaches into the span and stop past it.
  const auto row_end = emblem_runs_.begin() + static_cast<std::ptrdiff_t>(emblem_row_runs_[j + 1]);
  auto run = std::lower_bound(emblem_runs_.begin() + static_cast<std::ptrdiff_t>(emblem_row_runs_[j]), row_end, first,
                              [](const ColumnSpan& span, int32_t column) { return span.end <= column; });
  for (; run != row_end && run->begin < last; ++run) {
    const int32_t begin = std::max(run->begin, first);
    const int32_t end = std::min(run->end, last);
    if (begin >= end) continue;
    std::transform(source + begin, source + end, row + geometry_.ring_x + begin,
                   [](Pixel pixel) { return pixel & kColourBits; });
  }
}

void RippleAnimation::DrawDisc(int32_t y, const DiscRow& disc, Pixel* row) const {
  if (disc.inner.begin < disc.inner.end) {
    const Pixel* source = &background_.pixels[static_cast<std::size_t>(y) * background_.width];
    std::transform(source + disc.inner.begin, source + disc.inner.end, row + disc.inner.begin,
                   [](Pixel pixel) { return pixel & kColourBits; });
  }
  DrawDiscEdge(y, ColumnSpan{disc.outer.begin, disc.inner.begin}, row);
  DrawDiscEdge(y, ColumnSpan{disc.inner.end, disc.outer.end}, row);
}

// Edge pixels take the background by the share of a pixel they lie inside
// the disc.
void RippleAnimation::DrawDiscEdge(int32_t y, ColumnSpan columns, Pixel* row) const {
  const float* distances = &distances_[static_cast<std::size_t>(y) * geometry_.width];
  for (int32_t x = columns.begin; x < columns.end; ++x) {
    const double inside = disc_radius_ - distances[x];
    if (inside <= 0) continue;
    const Pixel background = background_.At(x, y) & kColourBits;
    row[x] = inside >= 1 ? background : BlendColour(background, row[x], inside);
  }
}
