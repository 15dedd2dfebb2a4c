/*
 * Turns a page number, a few flags and measured text widths into plain values: rectangles for
 * controls and painted text, and the state of the controls on a page. RingPlacementFor comes
 * first, since its result positions both SetupControlRectsFor and PagePaintRectsFor. The install
 * button rectangle from SetupControlRectsFor is what SetPageDecision widens for the finished page,
 * and DownloadTextLine works on the rectangles of PagePaintRectsFor. Nothing is drawn or kept
 * between calls.
 */
#include "app/window/setup_layout.h"

#include <algorithm>

#include "app/window/setup_geometry.h"

using setup_layout::kHeight;
using setup_layout::kPanelHeight;
using setup_layout::kRingPictureSize;
using setup_layout::kWidth;

namespace {

// Added on each side, so the button becomes 200 wider in total.
constexpr int kFinishedButtonGrowth = 100;

// The Install button's text colours on the finished page, by ControlState
// (normal, hover, pressed, disabled).
constexpr std::array<ColorRef, 4> kFinishedButtonText = {MakeColorRef(0, 83, 191), MakeColorRef(223, 0, 147),
                                                         MakeColorRef(0, 83, 191), MakeColorRef(215, 215, 215)};

SkinRect Box(int left, int top, int width, int height) { return SkinRect{left, top, left + width, top + height}; }

// A control placed directly right of another, on the same line.
SkinRect RightOf(const SkinRect& neighbour, int width) {
  return SkinRect{neighbour.right, neighbour.top, neighbour.right + width, neighbour.bottom};
}

// Fields a page function doesn't set keep the defaults of PageControls, so changing a default
// changes the pages that leave it out.
PageControls OptionsPage() {
  PageControls c;
  c.close_visible = true;
  c.minimise_visible = true;
  c.version_label_visible = true;
  c.install_button_visible = true;
  c.install_button_text = text_key::kClickToInstall;
  c.logo_visible = true;
  c.ring_visible = true;
  c.second_logo_visible = false;
  c.close_options_panel = true;
  c.custom_visible = true;
  return c;
}

// The close button stays only while the download runs; once download_done is true it goes too.
PageControls WorkingPage(bool download_done) {
  PageControls c;
  c.close_visible = !download_done;
  c.minimise_visible = false;
  c.version_label_visible = false;
  c.install_button_visible = false;
  c.logo_visible = false;
  c.second_logo_visible = false;
  c.ring_visible = false;
  c.countdown_label_visible = false;
  return c;
}

// After a failed install the button is hidden, though its rectangle and text are still filled in.
// The rectangle must be the unwidened one, because each call widens what it is given.
PageControls FinishedPage(bool restart_needed, bool install_succeeded, const SkinRect& initial_install_button) {
  PageControls c;
  c.close_bitmaps = setup_skin::kCloseFinished;
  c.minimise_bitmaps = setup_skin::kMinimiseFinished;
  c.install_button_rect = FinishedPageInstallButton(initial_install_button);
  c.install_button_flat_text_colours = kFinishedButtonText;
  c.install_button_text = restart_needed ? text_key::kRestartNow : text_key::kStartProduct;
  c.close_visible = true;
  c.minimise_visible = true;
  c.install_button_visible = install_succeeded;
  c.second_logo_visible = true;
  c.logo_visible = false;
  c.ring_visible = false;
  return c;
}

// The install button doubles as the retry button, so only its text differs from the options page
// here.
PageControls FailedPage() {
  PageControls c;
  c.close_visible = true;
  c.logo_visible = true;
  c.ring_visible = true;
  c.install_button_visible = true;
  c.install_button_text = text_key::kTryAgain;
  return c;
}

}  // namespace

// The picture size affects only x0, y0 and rpic. For a 622 x 405 grid the centre is (311, 355) and
// rmax is 471, from 471.96 rounded down.
RingPlacement RingPlacementFor(int ring_width, int ring_height) {
  // The animation computes the same placement; one computation serves both.
  const SetupGeometry geometry = ComputeSetupGeometry(kWidth, kHeight, ring_width, ring_height);
  RingPlacement ring;
  ring.cx = geometry.centre_x;
  ring.cy = geometry.centre_y;
  ring.rmax = geometry.max_radius;
  ring.x0 = geometry.ring_x;
  ring.y0 = geometry.ring_y;
  ring.rpic = geometry.picture_radius;
  return ring;
}

// Order of widths: 0 accept, 1 licence link, 2 join, 3 experience link, 4 install button.
SetupControlRects SetupControlRectsFor(const LanguageWidths& widths, const RingPlacement& ring) {
  SetupControlRects r;
  const int install_width = widths[4];
  // An odd remainder goes to the right: width 101 in 622 leaves 260 on the left and 261 on the
  // right.
  const int install_left = (kWidth - install_width) / 2;
  r.install_button = SkinRect{install_left, kHeight - 51, install_left + install_width, kHeight - 11};
  r.ring_picture = Box(ring.x0, ring.y0, kRingPictureSize, kRingPictureSize);
  r.countdown_label = SkinRect{3, kHeight - 94, kWidth - 3, kHeight - 57};
  r.close = SkinRect{kWidth - 22, 0, kWidth - 5, 21};
  r.minimise = SkinRect{kWidth - 42, 0, kWidth - 25, 21};
  r.logo = SkinRect{0, 0, 206, 45};
  r.version_label = SkinRect{13, 39, 413, 59};
  r.custom = SkinRect{kWidth - 148, kHeight - 46, kWidth - 13, kHeight - 20};

  // From here on the tops lie below kHeight, inside the options panel. Each link needs its left
  // neighbour's rectangle set first.
  r.accept = SkinRect{44, kHeight + 8, 44 + widths[0], kHeight + 28};
  r.licence_link = RightOf(r.accept, widths[1]);
  r.path_box = SkinRect{44, kHeight + 43, 549, kHeight + 69};
  r.browse = SkinRect{549, kHeight + 43, 578, kHeight + 69};
  r.desktop_shortcut = SkinRect{44, kHeight + 79, kWidth / 2 + 100, kHeight + 99};
  r.start_after_install = SkinRect{44, kHeight + 109, kWidth / 2 + 100, kHeight + 129};
  r.join = SkinRect{44, kHeight + 139, 44 + widths[2], kHeight + 159};
  r.experience_link = RightOf(r.join, widths[3]);
  return r;
}

// Grows both sides equally, so the centre stays put: 200 to 420 becomes 100 to 520.
SkinRect FinishedPageInstallButton(const SkinRect& install_button) {
  return SkinRect{install_button.left - kFinishedButtonGrowth, install_button.top,
                  install_button.right + kFinishedButtonGrowth, install_button.bottom};
}

// The panel is added underneath, so page coordinates hold whether it is open or closed.
int SetupWindowHeight(bool panel_open) { return panel_open ? kHeight + kPanelHeight : kHeight; }

PagePaintRects PagePaintRectsFor(const RingPlacement& ring) {
  PagePaintRects r;
  r.bottom_band = SkinRect{0, kHeight - 67, kWidth, kHeight};
  r.panel_area = SkinRect{0, kHeight, kWidth, kHeight + kPanelHeight};
  r.speed_text = SkinRect{20, kHeight - 47, 120, kHeight - 27};
  r.percent_text = SkinRect{kWidth - 120, kHeight - 47, kWidth - 20, kHeight - 27};
  r.downloading_text = SkinRect{kWidth / 2 - 150, kHeight - 47, kWidth / 2 + 150, kHeight - 27};
  r.status_text = SkinRect{40, kHeight - 47, kWidth - 40, kHeight - 27};
  r.install_percent = SkinRect{kWidth / 2 - 50, kHeight - 80, kWidth / 2 + 50, kHeight - 20};
  // Follows the ring picture vertically, unlike the other rectangles here, which hang from the
  // bottom edge.
  r.failure_text = SkinRect{30, ring.y0 + 80, kWidth - 30, ring.y0 + 160};
  return r;
}

SkinRect DownloadTextLine(const PagePaintRects& rects, int font_height) {
  // Starts inside out (top at kHeight, bottom at 0) so that the first box replaces both edges.
  SkinRect line{0, kHeight, kWidth, 0};
  for (const SkinRect& box : {rects.speed_text, rects.percent_text, rects.downloading_text, rects.status_text}) {
    const int centre_twice = box.top + box.bottom;
    // A line centred in the box; a pixel more on each side for the rounding.
    line.top = std::min({line.top, box.top, (centre_twice - font_height) / 2 - 1});
    // The extra 1 rounds the half up. With a box of 358 to 378 and font height 30, the line runs
    // from 352 to 384; with height 16 the box itself is larger and wins.
    line.bottom = std::max({line.bottom, box.bottom, (centre_twice + font_height + 1) / 2 + 1});
  }
  // A very tall font must not push the strip above the window or down into the panel.
  line.top = std::max(line.top, 0);
  line.bottom = std::min(line.bottom, kHeight);
  return line;
}

// Page numbers mean the same as in SetPageDecision: 1 is the working page, 3 the failed one.
DrawnControls DrawnControlsFor(int page, bool download_done) {
  if (page == 1 && !download_done) return DrawnControls::kCloseOnly;
  if (page == 3) return DrawnControls::kInstallAndClose;
  return DrawnControls::kAll;
}

PageControls SetPageDecision(int page, bool download_done, bool restart_needed, bool install_succeeded,
                             const SkinRect& initial_install_button) {
  switch (page) {
    case 0:
      return OptionsPage();
    case 1:
      return WorkingPage(download_done);
    case 2:
      return FinishedPage(restart_needed, install_succeeded, initial_install_button);
    case 3:
      return FailedPage();
    default:
      // An unknown page number gets the plain defaults instead of an error.
      return PageControls();
  }
}
