#pragma once
// The setup window's geometry and page decisions as data: the rectangles of
// its controls on the 622 x 405 grid, where the ring picture sits, the
// window height with the options panel open, the rectangles the pages draw
// their texts in, and what SetPage shows, hides and changes on each page.
// The Windows window applies these; the host tests check them.
//
// All rectangles are grid pixels (96 dpi), right and bottom exclusive.
//
// Pure functions and constants: any thread may call them.
#include <array>
#include <optional>

#include "ui/skin/skin_colour.h"
#include "ui/skin/skin_rect.h"
#include "ui/text/languages.h"
#include "ui/text/text_key.h"

namespace setup_layout {
constexpr int kWidth = 622;   // W
constexpr int kHeight = 405;  // H
// The options panel adds this much below the page.
constexpr int kPanelHeight = 175;
// The ring picture's control is this big whatever the picture.
constexpr int kRingPictureSize = 311;
}  // namespace setup_layout

// The skin pictures the window loads, by resource id.
namespace setup_bitmap {
constexpr int kRingEmpty = 190;
constexpr int kRingFull = 183;
constexpr int kInstallingDisc = 132;  // drawn while the ripple disc is smaller than the ring
constexpr int kFailure = 182;
constexpr int kInstallingBackground = 185;
constexpr int kPageBackground = 191;
constexpr int kLogo = 138;
constexpr int kLogoX64 = 187;
constexpr int kSecondLogo = 139;
constexpr int kSecondLogoX64 = 188;
}  // namespace setup_bitmap

// A button's pictures for the normal, hover and pressed states.
struct ButtonBitmaps {
  int normal = 0;
  int hover = 0;
  int pressed = 0;
};

constexpr bool operator==(const ButtonBitmaps& a, const ButtonBitmaps& b) {
  return a.normal == b.normal && a.hover == b.hover && a.pressed == b.pressed;
}

namespace setup_skin {
constexpr ButtonBitmaps kClose{140, 143, 142};
constexpr ButtonBitmaps kMinimise{144, 147, 146};
constexpr ButtonBitmaps kCloseFinished{148, 143, 142};
constexpr ButtonBitmaps kMinimiseFinished{149, 151, 150};
constexpr ButtonBitmaps kBrowse{171, 170, 169};
constexpr ButtonBitmaps kCustomUnchecked{165, 166, 166};
constexpr ButtonBitmaps kCustomChecked{167, 168, 168};
constexpr ButtonBitmaps kBoxUnchecked{157, 158, 159};  // Accept, Desktop shortcut, Start after install, Join
constexpr ButtonBitmaps kBoxChecked{159, 160, 157};

// Fills of the page composition.
constexpr ColorRef kBottomBand = MakeColorRef(247, 251, 253);  // H-67 to H on pages 0, 2, 3
constexpr ColorRef kPanelFill = MakeColorRef(252, 254, 255);   // below H with the panel open
}  // namespace setup_skin

// The ripple centre and the ring picture's place, from the ring picture's
// (resource 190) size:
//   centre (cx, cy) = (W/2, H-50) = (311, 355)
//   Rmax = |(0,0) - (cx,cy)| rounded down
//   x0 = cx - width/2, y0 = (cy - height)/2 + 2
//   Rpic = |(x0,y0) - (cx,cy)|
struct RingPlacement {
  int cx = 0;
  int cy = 0;
  int rmax = 0;
  int x0 = 0;
  int y0 = 0;
  double rpic = 0;
};

RingPlacement RingPlacementFor(int ring_width, int ring_height);

struct SetupControlRects {
  SkinRect install_button;   // width: language width 4, centred; H-51 to H-11
  SkinRect ring_picture;     // (x0, y0), 311 x 311
  SkinRect countdown_label;
  SkinRect close;
  SkinRect minimise;
  SkinRect logo;             // also the second logo
  SkinRect version_label;
  SkinRect custom;
  // The options panel, below H.
  SkinRect accept;           // width: language width 0
  SkinRect licence_link;     // right of Accept, language width 1
  SkinRect path_box;
  SkinRect browse;
  SkinRect desktop_shortcut;
  SkinRect start_after_install;
  SkinRect join;             // width: language width 2
  SkinRect experience_link;  // right of Join, language width 3
};

// `widths` are the chosen language's layout widths (GetLanguageWidth 0-5).
SetupControlRects SetupControlRectsFor(const LanguageWidths& widths, const RingPlacement& ring);

// The Install button on the finished page: its rectangle widened by 100
// pixels to each side, computed from the initial rectangle, so applying the
// finished page again (the finishing steps do, up to three times) leaves it
// as it is instead of growing it past the window.
SkinRect FinishedPageInstallButton(const SkinRect& install_button);

// The window height: H, or H + 175 with the options panel open.
int SetupWindowHeight(bool panel_open);

// Where the pages draw their texts and bands.
struct PagePaintRects {
  SkinRect bottom_band;       // (0, H-67) to (W, H)
  SkinRect panel_area;        // (0, H) to (W, H+175)
  SkinRect speed_text;        // page 1, left: "%s/s"
  SkinRect percent_text;      // page 1, right: "%.0f%"
  SkinRect downloading_text;  // page 1, centred: key 54
  SkinRect status_text;       // page 1, centred: key 48 or 49
  SkinRect install_percent;   // page 1 after the download: "%d%%" in white
  SkinRect failure_text;      // page 3: key 45, word-wrapped, centred
};

PagePaintRects PagePaintRectsFor(const RingPlacement& ring);

// The download page's line of texts as a whole: the page's width over the
// rows of the boxes its texts are centred in, widened to what a line
// `font_height` pixels tall centred in them reaches (the texts are drawn
// unclipped), within the page.
SkinRect DownloadTextLine(const PagePaintRects& rects, int font_height);

// Which controls a page draws over its composition.
enum class DrawnControls {
  kAll,              // pages 0 and 2, and page 1 over the installing frames
  kCloseOnly,        // page 1 while downloading
  kInstallAndClose,  // page 3
};

DrawnControls DrawnControlsFor(int page, bool download_done);

// What SetPage changes. An empty optional leaves that part as it is.
struct PageControls {
  std::optional<bool> close_visible;
  std::optional<bool> minimise_visible;
  std::optional<bool> version_label_visible;
  std::optional<bool> install_button_visible;
  std::optional<bool> logo_visible;
  std::optional<bool> second_logo_visible;
  std::optional<bool> ring_visible;
  std::optional<bool> countdown_label_visible;
  std::optional<bool> custom_visible;
  bool close_options_panel = false;

  std::optional<TextKey> install_button_text;
  // Swapped while Close and Minimise are hidden, then both are shown.
  std::optional<ButtonBitmaps> close_bitmaps;
  std::optional<ButtonBitmaps> minimise_bitmaps;
  std::optional<SkinRect> install_button_rect;
  // Drawn as text only (no frame, no fill) in these colours, by ControlState.
  std::optional<std::array<ColorRef, 4>> install_button_flat_text_colours;
};

// SetPage's decisions:
//   0 options: Close, Minimise, version label, logo, ring and Custom shown,
//     second logo hidden, Install shown with key 0, options panel closed.
//   1 working: Close shown until the download is done, then hidden;
//     Minimise, version label, Install, logos, ring and countdown hidden.
//   2 finished: Close and Minimise get their finished pictures and stay
//     shown; the Install button grows (FinishedPageInstallButton), turns
//     flat, reads key 44 "Restart Now" when a restart is needed, else key 9,
//     and is shown exactly when the installation succeeded; second logo
//     shown, logo and ring hidden.
//   3 failed: Close, logo and ring shown; Install shown with key 14.
// Other pages change nothing.
PageControls SetPageDecision(int page, bool download_done, bool restart_needed, bool install_succeeded,
                             const SkinRect& initial_install_button);
