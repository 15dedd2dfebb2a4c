#pragma once
// The installing page's animation: grey ripples spread over a white page
// from a point near the bottom edge (the ripple centre), the product emblem
// floats over them, and a disc of the installing background grows from the
// same point as the installer reports progress until it fills the window.
//
// A frame costs table lookups only: every pixel's distance from the centre
// is computed once at construction, and each Advance turns the ring list
// into a 4096-step colour table indexed by distance. Compose goes further
// and keeps its own frame, drawing again only the pixels whose colour entry
// or disc coverage changed since the frame it holds: from one frame
// to the next that is a few thin circles, not the whole window. No
// allocation happens after construction (the first Render may size the
// caller's frame once, and a frame with unusually many changed ranges may
// grow the list of composed spans once).
//
// Threads: one thread (the frame producer) owns the object and calls every
// member. The pictures it borrows are only read. Time is passed in as
// monotonic milliseconds and never read from a clock here.
#include <cstdint>
#include <vector>

#include "app/window/setup_geometry.h"
#include "ui/skin/pixel_image.h"

// Columns [begin, end) of frame row y.
struct FrameSpan {
  int32_t y = 0;
  int32_t begin = 0;
  int32_t end = 0;
};

struct RippleRing {
  int64_t start_ms = 0;  // when the ring left the centre
  double radius = 0;  // pixels, as of the last Advance
  double strength = 0;  // share of the way to grey this ring adds, as of the last Advance
};

class RippleAnimation {
 public:
  static constexpr int64_t kRingIntervalMs = 700;  // a new ring once the newest is this old
  static constexpr int64_t kRingLifeMs = 5000;
  static constexpr int64_t kRingFadeMs = 2000;  // the last part of a ring's life, in which it fades
  static constexpr double kRingSpeed = 0.178;  // pixels per millisecond
  static constexpr double kRingStrength = 0.05;
  static constexpr double kInnerStep = 0.05;  // the extra step inside the newest ring
  static constexpr double kDiscStartRadius = 15;  // disc radius at progress 0
  static constexpr double kDiscGrowthPerFrame = 1;  // pixels
  static constexpr int32_t kFullProgress = 1000;  // per mille
  static constexpr std::size_t kColourSteps = 4096;

  // Computes the distance table for `geometry`. Borrows `emblem` (drawn at
  // the ring origin with its white pixels left out) and
  // `installing_background` (window sized, drawn at 0, 0, shown inside the
  // disc); both must outlive the animation and stay unchanged. Construct it
  // after the pictures are loaded: the emblem's non-white runs are found
  // here, once. Starts as after Reset.
  RippleAnimation(const SetupGeometry& geometry, const PixelImage& emblem, const PixelImage& installing_background);
  RippleAnimation(const RippleAnimation&) = delete;
  RippleAnimation& operator=(const RippleAnimation&) = delete;

  // Back to the start (the preparing mode): no rings, disc radius 0.
  void Reset();

  // Moves the animation to `now_ms` with installer progress
  // `install_progress` (per mille, taken into 0-1000): drops rings at the
  // end of their life, starts a ring when the list is empty or the newest is
  // kRingIntervalMs old, updates radii and strengths, moves the disc radius
  // toward 15 + (Rmax - 15) x progress / 1000 (growing by at most one pixel
  // per call, shrinking at once) and rebuilds the colour table. A clock
  // that goes backwards freezes the rings instead of corrupting them.
  void Advance(int64_t now_ms, int32_t install_progress);

  // Draws the state of the last Advance into `frame`, which is made
  // W x H first if it has another size: the ripples, the emblem while the
  // disc is smaller than Rpic, and the disc with its edge pixels blended by
  // how far they lie inside it. Missing pictures leave their part unpainted.
  void Render(FrameBuffer* frame) const;

  // Brings the animation's own W x H frame up to the last Advance, pixel
  // for pixel what Render would draw into a fresh frame, and answers
  // whether any pixel changed. Only what changed is drawn: the distance
  // bands whose colour entry changed and the ring between the disc's last
  // and new radius. The first Compose, and the first after Reset, a
  // shrinking disc or the emblem's end, draw the whole frame.
  bool Compose();
  const FrameBuffer& Frame() const { return frame_; }
  // What the last Compose that answered true drew: the whole frame, or
  // only the row spans listed (every pixel that changed lies in one of
  // them). A caller that keeps a copy of the frame brings it up to date by
  // copying those spans alone. Pixels wholly inside the disc show the
  // background in both frames and are never among them.
  bool ComposedWhole() const { return composed_whole_; }
  const std::vector<FrameSpan>& ComposedSpans() const { return composed_spans_; }

  const std::vector<RippleRing>& Rings() const { return rings_; }
  double DiscRadius() const { return disc_radius_; }
  bool EmblemShown() const { return disc_radius_ < geometry_.picture_radius; }

 private:
  void DropExpiredRings(int64_t now_ms);
  void UpdateRings(int64_t now_ms);
  void GrowDisc(int32_t install_progress);
  void BuildColourTable();
  void FindColourBands();
  std::size_t ColourStepOf(double distance) const;

  // Columns [begin, end) of one frame row.
  struct ColumnSpan {
    int32_t begin = 0;
    int32_t end = 0;
  };
  // The disc's part of one row: `inner` lies wholly inside the disc and
  // shows only the background; `outer` (which holds `inner`) bounds every
  // pixel the disc touches at all.
  struct DiscRow {
    ColumnSpan outer;
    ColumnSpan inner;
  };
  DiscRow DiscColumns(int32_t y) const;

  // Distances from the centre, [inner, outer], whose pixels may differ from
  // the frame Compose holds.
  struct DistanceRange {
    double inner = 0;
    double outer = 0;
  };
  void RememberComposed();
  void FindChangedRanges();
  void ComposeChangedRanges();
  void ComposeRow(int32_t y, ColumnSpan columns, const DiscRow& disc, Pixel* row) const;
  // ComposeRow, remembering the span among the composed spans.
  void ComposeSpan(int32_t y, ColumnSpan columns, const DiscRow& disc, Pixel* row);

  void FindEmblemRuns();

  void DrawRipples(int32_t y, ColumnSpan columns, Pixel* row) const;
  void DrawEmblem(int32_t y, ColumnSpan columns, Pixel* row) const;
  void DrawDisc(int32_t y, const DiscRow& disc, Pixel* row) const;
  void DrawDiscEdge(int32_t y, ColumnSpan columns, Pixel* row) const;

  SetupGeometry geometry_;
  const PixelImage& emblem_;
  const PixelImage& background_;
  std::vector<float> distances_;  // W x H, each pixel's distance from the centre
  std::vector<uint16_t> colour_steps_;  // W x H, each pixel's entry in colours_
  double steps_per_pixel_ = 0;  // colour table entries per pixel of distance
  std::vector<Pixel> colours_;  // kColourSteps entries, nearest the centre first
  // Per entry of colours_: the first and last entry of its run of one colour.
  std::vector<uint16_t> band_first_;
  std::vector<uint16_t> band_last_;
  // The emblem's non-white runs, row by row: the runs of emblem row j are
  // emblem_runs_[emblem_row_runs_[j]] up to emblem_runs_[emblem_row_runs_[j + 1]].
  std::vector<ColumnSpan> emblem_runs_;
  std::vector<std::size_t> emblem_row_runs_;
  std::vector<RippleRing> rings_;  // oldest (largest) first
  double disc_radius_ = 0;

  // Compose's frame and the state it shows.
  FrameBuffer frame_;
  bool frame_current_ = false;  // false: the next Compose draws everything
  std::vector<Pixel> composed_colours_;  // the colour table frame_ was drawn with
  double composed_disc_radius_ = 0;
  bool composed_emblem_ = false;
  std::vector<DistanceRange> changed_;  // reused by every Compose
  bool composed_whole_ = true;
  std::vector<FrameSpan> composed_spans_;  // reused by every Compose
};
