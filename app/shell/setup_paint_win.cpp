// The setup window's painting: the paint thread, which also runs the
// installing animation, and the composition of every page.
//
// A page is composed in a window-sized pixel frame, copied into this
// window's own DIB section with one memory copy, the controls and texts are
// drawn over it with GDI, and the result reaches the window with one BitBlt.
// Between two such pictures the download page and the installing animation
// make again, and send, only the areas that changed.
#include <algorithm>
#include <cstring>

#include "app/config/product_config_access.h"
#include "app/shell/app_globals.h"
#include "app/shell/info_view_dlg_win.h"
#include "app/shell/setup_dlg_win.h"
#include "app/window/ring_frame.h"
#include "app/window/setup_geometry.h"
#include "app/window/setup_layout.h"
#include "common/system/clock.h"
#include "common/text/text_convert.h"
#include "download/progress/download_page_figures.h"
#include "download/progress/engine_progress_view.h"
#include "ui/skin/skin_draw_win.h"
#include "ui/text/localisation.h"
#include "ui/text/placeholder.h"
#include "ui/text/text_key.h"

namespace {

constexpr int kPictureRingEmpty = 190;
constexpr int kPictureEmblem = 132;
constexpr int kPictureBrandEmblem = 133;
constexpr int kPictureRingFull = 183;
constexpr int kPictureFailure = 182;
constexpr int kPictureDot = 184;
constexpr int kPictureInstalling = 185;
constexpr int kPicturePage = 191;

constexpr Pixel kPanelFill = 0x00FCFEFF;       // 252, 254, 255
constexpr Pixel kBottomBandFill = 0x00F7FBFD;  // 247, 251, 253
constexpr Pixel kWhite = 0x00FFFFFF;
constexpr int kBottomBandHeight = 67;


void FillRows(FrameBuffer* frame, int32_t top, int32_t bottom, Pixel colour) {
  for (int32_t y = std::max(top, 0); y < std::min(bottom, frame->height); ++y) {
    std::fill_n(&frame->At(0, y), frame->width, colour);
  }
}

// A 32-bit top-down DIB section with its memory DC: the one surface every
// frame of the window is finished in, made once and reused.
class FrameSurface {
 public:
  bool Prepare(HDC target, int32_t width, int32_t height) {
    if (memory_.valid() && width == width_ && height == height_) return true;
    selection_.reset();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    memory_ = ScopedMemoryDc(CreateCompatibleDC(target));
    bitmap_ = ScopedBitmap(CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (!memory_.valid() || !bitmap_.valid() || bits_ == nullptr) return false;
    selection_ = std::make_unique<ScopedSelection>(memory_.get(), bitmap_.get());
    width_ = width;
    height_ = height;
    return selection_->Selected();
  }
  // The top `rows` rows of `frame` (as wide as the surface, at most as
  // tall): a window shorter than the surface never shows the rest.
  void CopyIn(const FrameBuffer& frame, int32_t rows) {
    GdiFlush();  // GDI may still be drawing into the bits
    rows = std::clamp(rows, 0, std::min(frame.height, height_));
    std::memcpy(bits_, frame.pixels.data(), static_cast<std::size_t>(rows) * frame.width * sizeof(Pixel));
  }
  // The pixels of `area` (clipped to the frame and the surface) only.
  void CopyArea(const FrameBuffer& frame, RECT area) {
    GdiFlush();
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, std::min(frame.width, width_));
    area.bottom = std::min<LONG>(area.bottom, std::min(frame.height, height_));
    if (area.left >= area.right) return;
    auto* bits = static_cast<Pixel*>(bits_);
    for (LONG y = area.top; y < area.bottom; ++y) {
      std::memcpy(bits + static_cast<std::size_t>(y) * width_ + area.left,
                  &frame.pixels[static_cast<std::size_t>(y) * frame.width + area.left],
                  static_cast<std::size_t>(area.right - area.left) * sizeof(Pixel));
    }
  }
  HDC Dc() const { return memory_.get(); }
  bool Ready() const { return selection_ != nullptr && selection_->Selected(); }

 private:
  ScopedMemoryDc memory_;
  ScopedBitmap bitmap_;
  std::unique_ptr<ScopedSelection> selection_;
  void* bits_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// Paint thread only (under the window's paint mutex).
FrameSurface& Surface() {
  static FrameSurface surface;
  return surface;
}

// The page texts are drawn into the surface's own memory DC, which lives as
// long as the window, and the font they use stays selected there: under
// wine every font selection makes the X11 driver read the X resources
// again, and the installing page draws its percent 75 times a second.
// Every control that draws text selects its own font and puts the previous
// one back, and no control draws text without a font, so the font left
// here changes nothing they draw.
void UseFont(HDC dc, HFONT font) {
  if (font != nullptr && GetCurrentObject(dc, OBJ_FONT) != font) SelectObject(dc, font);
}

// The page texts use the large font in the page's small text boxes: they are
// drawn unclipped, so a long translation or a wide speed figure is shown
// whole instead of cut at the box's edge.
void DrawTextIn(HDC dc, const std::wstring& text, const RECT& rect, UINT format, COLORREF colour, HFONT font) {
  if (text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  UseFont(dc, font);
  RECT area = rect;
  DrawTextW(dc, text.c_str(), -1, &area, format);
}

int TextWidth(HDC dc, HFONT font, const std::wstring& text) {
  UseFont(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The clipping a painter sets on a window DC ends with its picture: the
// paint thread keeps its DC for the window's life, so what one picture
// clipped must not clip the next.
class SavedDcState {
 public:
  explicit SavedDcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ~SavedDcState() {
    if (saved_ != 0) RestoreDC(dc_, saved_);
  }
  SavedDcState(const SavedDcState&) = delete;
  SavedDcState& operator=(const SavedDcState&) = delete;

 private:
  HDC dc_;
  int saved_;
};

}  // namespace

const BMData* SetupDlg::PagePicture(int id) const {
  auto found = page_pictures_.find(id);
  return found != page_pictures_.end() && found->second->Loaded() ? found->second.get() : nullptr;
}

void SetupDlg::LoadPagePictures() {
  for (int id : {kPictureRingEmpty, kPictureEmblem, kPictureBrandEmblem, kPictureRingFull, kPictureFailure,
                 kPictureDot, kPictureInstalling, kPicturePage}) {
    auto picture = std::make_unique<BMData>();
    picture->Load(id);  // a missing picture leaves its area unpainted
    page_pictures_[id] = std::move(picture);
  }
  const BMData* ring = PagePicture(kPictureRingEmpty);
  const SetupGeometry geometry = ComputeSetupGeometry(kSetupGridWidth, kSetupGridHeight,
                                                      ring != nullptr ? ring->Width() : 0,
                                                      ring != nullptr ? ring->Height() : 0);
  ring_placement_ = RingPlacementFor(ring != nullptr ? ring->Width() : 0, ring != nullptr ? ring->Height() : 0);
  paint_rects_ = PagePaintRectsFor(ring_placement_);
  // Tall enough for the options panel; other pages use the top W x H.
  display_ = FrameBuffer(kSetupGridWidth, SetupWindowHeight(true), 0xFFFFFFFF);
  animation_frame_ = FrameBuffer(kSetupGridWidth, kSetupGridHeight, 0xFFFFFFFF);
  animation_picture_ = &animation_frame_;
  // The animation borrows the pictures, which live as long as the window.
  static const PixelImage kNoPicture;
  const BMData* emblem = PagePicture(kPictureEmblem);
  const BMData* installing = PagePicture(kPictureInstalling);
  ripple_ = std::make_unique<RippleAnimation>(geometry, emblem != nullptr ? emblem->Pixels() : kNoPicture,
                                              installing != nullptr ? installing->Pixels() : kNoPicture);

  const HWND window = GetWindow();
  const std::wstring face = L"\u5FAE\u8F6F\u96C5\u9ED1";  // "Microsoft YaHei"
  font_large_ = MakeSkinFontInPoints(window, 22, face);
  font_button_ = MakeSkinFontInPoints(window, 20, face);
  font_small_ = MakeSkinFont(window, 14, IsJapaneseSystem() ? face : std::wstring(L"ArialMT"));
  font_link_hover_ = MakeSkinFont(window, 14, IsJapaneseSystem() ? face : std::wstring(L"ArialMT"), FW_NORMAL, true);
  font_version_ = MakeSkinFont(window, 12, face);
  font_line_fallback_ = MakeSkinFont(window, 16, face);
}

void SetupDlg::StartPaintThread() {
  paint_thread_ = std::thread([this] { PaintLoop(); });
}

// A minimised or hidden window shows nothing: its frames are not drawn.
bool SetupDlg::WindowShowsFrames() const {
  const HWND window = GetWindow();
  return IsWindowVisible(window) != FALSE && IsIconic(window) == FALSE;
}

// The paint thread keeps one DC of the window for its whole life: getting
// and releasing one per picture is a round trip to the window system (under
// wine, to the wine server) 75 times a second on the installing page. The
// thread that got a window DC releases it, so it is this thread's own.
void SetupDlg::PaintLoop() {
  const HWND window = GetWindow();
  const ScopedWindowDc window_dc(GetDC(window), WindowDcTraits{window});
  if (window_dc.valid()) frame_pacer_ = FramePacer(GetDeviceCaps(window_dc.get(), VREFRESH), kWorkingPageIntervalMs);
  while (!closing_) {
    PaintPage(false, window_dc.get());
    // Not std::this_thread::sleep_for: on a thread of the C++ library it
    // waits on the thread's own event, a kernel wait that under wine is a
    // round trip to the wine server, 100 times a second here. Sleep is a
    // plain delay.
    ::Sleep(NextLookDelayMs());
  }
  // The page fonts go with the window, and a font still selected in a DC
  // cannot be deleted; nothing paints once the window closes.
  std::lock_guard<std::mutex> lock(paint_mutex_);
  if (Surface().Ready()) SelectObject(Surface().Dc(), GetStockObject(SYSTEM_FONT));
}

// The installing page changes only with the animation's frames (PaintPage
// leaves it alone between them), so the thread sleeps until the next one.
DWORD SetupDlg::NextLookDelayMs() const {
  if (page_ != kPageWorking) return kOtherPageIntervalMs;
  if (!download_done_ || animation_mode_ != kAnimationInstalling) return kWorkingPageIntervalMs;
  return static_cast<DWORD>(std::max<int64_t>(frame_pacer_.MsUntilNext(TickCountMs()), 1));
}

// `held`, or a DC of the window got for this picture alone into `own`.
HDC SetupDlg::WindowDcFor(HDC held, ScopedWindowDc* own) const {
  if (held != nullptr) return held;
  const HWND window = GetWindow();
  *own = ScopedWindowDc(GetDC(window), WindowDcTraits{window});
  return own->get();
}

void SetupDlg::OnPaint() {
  // WM_PAINT must validate the window even when the paint thread draws, and
  // always gets a whole picture (the window may have been uncovered). The
  // last finished picture is that picture while the page and its height
  // are the same: composing again would draw the text controls again, whose
  // drawing invalidates them on the window, which sends the next WM_PAINT.
  // Only the part that needs it goes out again.
  RECT update{};
  const bool has_update = GetUpdateRect(GetWindow(), &update, FALSE) != FALSE;
  ValidateRect(GetWindow(), nullptr);
  if (!RepublishLastPicture(has_update ? &update : nullptr)) PaintPage(true, nullptr);
}

bool SetupDlg::RepublishLastPicture(const RECT* area) {
  if (closing_) return true;
  std::lock_guard<std::mutex> lock(paint_mutex_);
  FrameSurface& surface = Surface();
  if (!surface.Ready() || last_paint_key_.page != page_ || last_paint_key_.panel_open != panel_open_) return false;
  const HWND window = GetWindow();
  const ScopedWindowDc dc(GetDC(window), WindowDcTraits{window});
  if (!dc.valid()) return false;
  if (area != nullptr) IntersectClipRect(dc.get(), area->left, area->top, area->right, area->bottom);
  return BlitSurface(dc.get(), published_rows_, last_paint_key_.page);
}

// The countdown's tick changes the label's text and nothing else: the
// label's area of the last picture is made again from the composed page,
// with the controls that reach into it, and only that area goes out.
bool SetupDlg::RepaintCountdownArea(HDC held_dc) {
  FrameSurface& surface = Surface();
  if (!surface.Ready() || last_paint_key_.page != kPageOptions) return false;
  RECT area = ToWinRect(countdown_label_->GetRect().Rect());
  area.bottom = std::min<LONG>(area.bottom, published_rows_);
  if (area.left >= area.right || area.top >= area.bottom) return true;
  ScopedWindowDc own_dc;
  const HDC dc = WindowDcFor(held_dc, &own_dc);
  if (dc == nullptr) return false;
  surface.CopyArea(display_, area);
  const HDC memory = surface.Dc();
  const int saved = SaveDC(memory);
  IntersectClipRect(memory, area.left, area.top, area.right, area.bottom);
  for (CommonCtrl* control : draw_list_) {
    RECT overlap{};
    const RECT rect = ToWinRect(control->GetRect().Rect());
    if (control->IsVisible() && IntersectRect(&overlap, &rect, &area) != FALSE) control->Draw(memory);
  }
  RestoreDC(memory, saved);
  ValidateDrawnArea(&area);
  const SavedDcState state(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  return BlitSurface(dc, published_rows_, kPageOptions);
}

SetupDlg::PaintKey SetupDlg::CurrentPaintKey() const {
  PaintKey key;
  key.page = page_;
  key.generation = paint_generation_;
  key.download_percent = download_percent_;
  key.download_done = download_done_;
  key.panel_open = panel_open_;
  key.install_percent = install_progress_ / 10;
  key.animation_mode = animation_mode_;
  return key;
}

// The pages change only when something the window shows changes: a message
// to the window (mouse, timer, command), a page or progress change from a
// worker, new download figures or a new animation frame. Recomposing an
// unchanged page every 10 ms would keep a core busy for nothing, so an
// unchanged page is left as it is on the screen.
void SetupDlg::PaintPage(bool forced, HDC window_dc) {
  if (closing_) return;
  std::lock_guard<std::mutex> lock(paint_mutex_);
  if (closing_) return;  // the paint thread may have ended meanwhile
  PaintKey key = CurrentPaintKey();
  const int page = key.page;
  bool new_frame = false;
  if (page == kPageWorking && key.download_done) {
    // Only the paint thread's own ticks move the animation: a WM_PAINT
    // shows the frame as it is. Between two frames of the display nothing
    // goes out: what changed meanwhile (a percent, a hover) goes with the
    // next frame, at most a display interval later.
    if (!forced && animation_mode_ == kAnimationInstalling && !frame_pacer_.TakeFrame(TickCountMs())) return;
    if (!forced) new_frame = AdvanceAnimation();
  } else if (page == kPageWorking) {
    // Reading the engine's figures costs a snapshot of every range and the
    // texts made from it; they change a few times a second, so the look
    // every 10 ms reads them only every kDownloadFiguresIntervalMs.
    const uint32_t now = TickCountMs();
    if (now - figures_read_tick_ >= kDownloadFiguresIntervalMs) {
      figures_read_tick_ = now;
      RefreshDownloadFigures();
    }
    key.figures_text = download_figures_text_;
  }
  if (!forced && !new_frame && key == last_paint_key_) {
    if (countdown_changed_.exchange(false) && !RepaintCountdownArea(window_dc)) countdown_changed_ = true;
    return;
  }
  if (!forced && !WindowShowsFrames()) {
    last_paint_key_ = PaintKey{};  // paint again once it shows
    surface_picture_ = nullptr;  // and whole: a frame composed now never reached the surface
    return;
  }
  const bool messages_since = key.generation != last_paint_key_.generation;
  const PaintKey shown = std::move(last_paint_key_);
  last_paint_key_ = key;
  countdown_changed_ = false;  // a whole picture shows the label as it is
  switch (page) {
    case kPageOptions:
      ComposeOptionsPage(&display_);
      break;
    case kPageWorking:
      if (key.download_done) {
        // The animation's frames are finished pictures: they go to the
        // window as they are, without a copy through the page's frame.
        if (new_frame && PublishAnimationChanges(window_dc, messages_since)) return;
        PublishToWindow(*animation_picture_, page, window_dc);
        return;
      }
      if (!forced && !messages_since && PublishDownloadChanges(shown, key, window_dc)) return;
      if (const BMData* background = PagePicture(kPicturePage)) {
        CopyPixels(&display_, background->Pixels(), 0, 0);
        const BMData* empty = PagePicture(kPictureRingEmpty);
        const BMData* full = PagePicture(kPictureRingFull);
        if (empty != nullptr && full != nullptr) {
          ComposeDownloadRing(&display_, empty->Pixels(), full->Pixels(), ring_placement_.x0, ring_placement_.y0, download_percent_);
        }
      }
      break;
    case kPageFinished:
      ComposeFinishedPage(&display_);
      break;
    default:
      ComposeFailedPage(&display_);
      break;
  }
  PublishToWindow(display_, page, window_dc);
}

void SetupDlg::ComposeOptionsPage(FrameBuffer* frame) {
  if (const BMData* background = PagePicture(kPicturePage)) CopyPixels(frame, background->Pixels(), 0, 0);
  if (panel_open_) FillRows(frame, kSetupGridHeight, frame->height, kPanelFill);
  FillRows(frame, kSetupGridHeight - kBottomBandHeight, kSetupGridHeight, kBottomBandFill);
}

void SetupDlg::ComposeFinishedPage(FrameBuffer* frame) {
  if (const BMData* background = PagePicture(kPictureInstalling)) CopyPixels(frame, background->Pixels(), 0, 0);
  FillRows(frame, kSetupGridHeight - kBottomBandHeight, kSetupGridHeight, kBottomBandFill);
}

void SetupDlg::ComposeFailedPage(FrameBuffer* frame) {
  FillPixels(frame, kWhite);
  if (const BMData* failure = PagePicture(kPictureFailure)) CopyPixels(frame, failure->Pixels(), ring_placement_.x0, ring_placement_.y0);
  FillRows(frame, kSetupGridHeight - kBottomBandHeight, kSetupGridHeight, kBottomBandFill);
}

bool SetupDlg::PublishToWindow(const FrameBuffer& frame, int page, HDC held_dc) {
  surface_picture_ = nullptr;  // until the whole picture is in the surface
  ScopedWindowDc own_dc;
  const HDC dc = WindowDcFor(held_dc, &own_dc);
  if (dc == nullptr) return false;
  RECT client{};
  GetClientRect(GetWindow(), &client);
  // One surface of the tallest page's size serves every frame, so a page
  // change never makes a new one.
  FrameSurface& surface = Surface();
  if (!surface.Prepare(dc, display_.width, display_.height)) return false;
  const int height = std::min<int>(client.bottom, frame.height);
  surface.CopyIn(frame, height);
  surface_picture_ = &frame;
  const HDC memory = surface.Dc();
  if (page == kPageWorking && !download_done_) {
    DrawDownloadTexts(memory);
  } else if (page == kPageWorking && animation_mode_ == kAnimationInstalling) {
    DrawInstallPercent(memory);
  } else if (page == kPageFailed) {
    DrawFailedText(memory);
  }
  DrawControls(memory, page);
  published_rows_ = height;
  // The animation's and the download page's controls draw no text.
  if (page != kPageWorking) {
    const RECT published{0, 0, display_.width, height};
    ValidateDrawnArea(&published);
  }
  const SavedDcState state(dc);
  return BlitSurface(dc, height, page);
}

// Whether the window still shows as many rows of `frame` as the last picture
// sent: after a change of its height only a whole picture will do.
bool SetupDlg::ShowsPublishedRowsOf(const FrameBuffer& frame) const {
  RECT client{};
  GetClientRect(GetWindow(), &client);
  return std::min<int>(client.bottom, frame.height) == published_rows_;
}

// A new frame of the installing animation changes a few thin rings: only
// the few rectangles around the spans Compose drew again are copied into
// the surface, which holds the previous frame with the page's texts and
// controls over it. Those whose area changed beneath them are made again
// there, and only those rectangles go to the window: the rectangle around
// a ring is most of the window, while the ring is a thin circle.
bool SetupDlg::PublishAnimationChanges(HDC held_dc, bool messages_since) {
  const FrameBuffer& frame = ripple_->Frame();
  FrameSurface& surface = Surface();
  if (animation_picture_ != &frame || surface_picture_ != &frame || ripple_->ComposedWhole() || !surface.Ready()) {
    return false;
  }
  if (!ShowsPublishedRowsOf(frame)) return false;
  const int height = published_rows_;
  ScopedWindowDc own_dc;
  const HDC dc = WindowDcFor(held_dc, &own_dc);
  if (dc == nullptr) return false;
  // The areas hold every changed span and only frame pixels besides (an
  // overlay they reach is made again), so copying them whole costs a few
  // long copies instead of thousands of short ones.
  const std::vector<SkinRect>& changes = frame_cover_.Cover(ripple_->ComposedSpans());
  for (const SkinRect& area : changes) surface.CopyArea(frame, ToWinRect(area));
  RemakeOverlays(frame, changes, messages_since);
  return BlitChanges(dc, changes, height);
}

// The percent whenever it changed, every control after a message to the
// window (it may show another state now), and any of them a change reaches.
void SetupDlg::RemakeOverlays(const FrameBuffer& frame, const std::vector<SkinRect>& changes, bool all) {
  overlays_.clear();
  overlay_controls_.clear();
  const auto add = [this](CommonCtrl* control, const SkinRect& area, bool remake) {
    overlays_.push_back(FrameOverlay{area, remake});
    overlay_controls_.push_back(control);
  };
  if (animation_mode_ == kAnimationInstalling) {
    add(nullptr, paint_rects_.install_percent, all || install_progress_ / 10 != drawn_install_percent_);
  }
  for (CommonCtrl* control : draw_list_) {
    if (control->IsVisible()) add(control, control->GetRect().Rect(), all);
  }
  MarkOverlaysToRemake(changes, &overlays_);
  RedrawMarkedOverlays(frame, &SetupDlg::DrawInstallPercent);
}

void SetupDlg::RedrawMarkedOverlays(const FrameBuffer& frame, void (SetupDlg::*draw_text)(HDC)) {
  FrameSurface& surface = Surface();
  for (const FrameOverlay& overlay : overlays_) {
    if (overlay.remake) surface.CopyArea(frame, ToWinRect(overlay.area));
  }
  const HDC memory = surface.Dc();
  for (std::size_t i = 0; i < overlays_.size(); ++i) {
    if (!overlays_[i].remake) continue;
    if (overlay_controls_[i] == nullptr) {
      (this->*draw_text)(memory);
    } else {
      overlay_controls_[i]->Draw(memory);
    }
  }
}

// The download page between two of its pictures, when only its figures
// changed (no message to the window, the same page): the part of the ring
// the percent moved across is composed again, the line of texts is made
// again when they changed, and only those go out. The whole page is a
// quarter of a million pixels, and it changes several times a second.
bool SetupDlg::PublishDownloadChanges(const PaintKey& shown, const PaintKey& now, HDC held_dc) {
  FrameSurface& surface = Surface();
  if (surface_picture_ != &display_ || !surface.Ready() || shown.page != kPageWorking || shown.download_done ||
      shown.panel_open != now.panel_open) {
    return false;
  }
  const BMData* background = PagePicture(kPicturePage);
  const BMData* empty = PagePicture(kPictureRingEmpty);
  const BMData* full = PagePicture(kPictureRingFull);
  if (background == nullptr || empty == nullptr || full == nullptr) return false;
  if (!ShowsPublishedRowsOf(display_)) return false;
  const int height = published_rows_;
  ScopedWindowDc own_dc;
  const HDC dc = WindowDcFor(held_dc, &own_dc);
  if (dc == nullptr) return false;

  std::vector<SkinRect> changes;
  if (now.download_percent != shown.download_percent) {
    const int32_t box_width = std::max(empty->Width(), full->Width());
    const int32_t box_height = std::max(empty->Height(), full->Height());
    const SkinRect change = RingChangeBox(box_width, box_height, shown.download_percent, now.download_percent)
                                .Offset(ring_placement_.x0, ring_placement_.y0);
    CopyPixelsWithin(&display_, background->Pixels(), change);
    ComposeDownloadRingPart(&display_, empty->Pixels(), full->Pixels(), ring_placement_.x0, ring_placement_.y0,
                            now.download_percent, change);
    surface.CopyArea(display_, ToWinRect(change));
    changes.push_back(change);
  }
  overlays_.clear();
  overlay_controls_.clear();
  overlays_.push_back(FrameOverlay{DownloadTextLineArea(), now.figures_text != shown.figures_text});
  overlay_controls_.push_back(nullptr);
  if (close_button_->IsVisible()) {
    overlays_.push_back(FrameOverlay{close_button_->GetRect().Rect(), false});
    overlay_controls_.push_back(close_button_);
  }
  MarkOverlaysToRemake(changes, &overlays_);
  RedrawMarkedOverlays(display_, &SetupDlg::DrawDownloadLine);
  return BlitChanges(dc, changes, height);
}

// The line the download page's texts are drawn in, measured once with the
// page's large font.
SkinRect SetupDlg::DownloadTextLineArea() {
  if (download_text_line_.Height() == 0) {
    const HDC memory = Surface().Dc();
    UseFont(memory, font_large_.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(memory, &metrics);
    download_text_line_ = DownloadTextLine(paint_rects_, metrics.tmHeight);
  }
  return download_text_line_;
}

// The download page's texts drawn again over their line alone: what the
// line copied back from the page does not hold is not drawn either.
void SetupDlg::DrawDownloadLine(HDC dc) {
  const RECT line = ToWinRect(DownloadTextLineArea());
  IntersectClipRect(dc, line.left, line.top, line.right, line.bottom);
  DrawDownloadTexts(dc);
  SelectClipRgn(dc, nullptr);  // the surface's DC is otherwise never clipped
}

// Each changed area and remade overlay goes out with a BitBlt of its own.
// One clipped BitBlt of the rectangle around them all costs the window
// system more: under wine, building the region and clipping to it cost
// more than the copies it saved, while a BitBlt of a small area is cheap.
bool SetupDlg::BlitChanges(HDC window_dc, const std::vector<SkinRect>& changes, int rows) {
  const HDC memory = Surface().Dc();
  bool sent = true;
  const auto blit = [&](const SkinRect& area) {
    const int bottom = std::min(area.bottom, rows);
    if (area.left >= area.right || area.top >= bottom) return;
    sent = BitBlt(window_dc, area.left, area.top, area.right - area.left, bottom - area.top, memory, area.left,
                  area.top, SRCCOPY) != FALSE && sent;
  };
  for (const SkinRect& change : changes) blit(change);
  for (const FrameOverlay& overlay : overlays_) {
    if (overlay.remake) blit(overlay.area);
  }
  return sent;
}

// A text control invalidates on the window what it drew, wherever it drew
// it: drawn into the surface, that only asks for a WM_PAINT which would
// send the same pixels again (and, on the options page, one every second
// for the countdown). `area` goes out next, so it is valid already; an
// invalidation that comes after this still gets its WM_PAINT.
void SetupDlg::ValidateDrawnArea(const RECT* area) const { ValidateRect(GetWindow(), area); }

// The finished picture in the surface onto the window's DC.
bool SetupDlg::BlitSurface(HDC window_dc, int rows, int page) {
  const HWND window = GetWindow();
  if (page == kPageOptions && panel_open_ && path_edit_ != nullptr) {
    // The native edit box paints itself: never overdraw it.
    RECT edit{};
    GetWindowRect(path_edit_, &edit);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit), 2);
    ExcludeClipRect(window_dc, edit.left, edit.top, edit.right, edit.bottom);
  }
  return BitBlt(window_dc, 0, 0, display_.width, rows, Surface().Dc(), 0, 0, SRCCOPY) != FALSE;
}

void SetupDlg::DrawControls(HDC dc, int page) {
  switch (DrawnControlsFor(page, download_done_)) {
    case DrawnControls::kCloseOnly:
      close_button_->Draw(dc);
      break;
    case DrawnControls::kInstallAndClose:
      install_button_->Draw(dc);
      close_button_->Draw(dc);
      break;
    case DrawnControls::kAll:
      for (CommonCtrl* control : draw_list_) control->Draw(dc);
      break;
  }
}

// The download page refresh: a progress snapshot of the engine becomes the
// page's figures, the diagnostics list and the statistics' figures.
void SetupDlg::RefreshDownloadFigures() {
  std::shared_ptr<IDownloader> engine = CurrentEngine();
  DownloadProgress progress;
  if (engine) engine->GetProgress(&progress);
  const ProgressView view = ProgressViewOf(progress);
  download_figures_ = ComputeDownloadPageFigures(view, TickCountMs(), download_start_tick_, speed_sampler_);
  download_figures_text_ = download_figures_.speed_text + "|" + download_figures_.percentage_text + "|" +
                           std::to_string(static_cast<int>(download_figures_.text)) +
                           (download_figures_.shows_figures ? "|1" : "|0");
  WithInfoView([&view](InfoViewDlg& info_view) { info_view.Refresh(view); });
  RecordDownloadFigures(download_figures_);
}

void SetupDlg::DrawDownloadTexts(HDC dc) {
  const DownloadPageFigures& figures = download_figures_;
  const COLORREF colour = GetPageColors()[0];
  if (!figures.shows_figures) {
    DrawTextIn(dc, GetString(static_cast<TextKey>(figures.text)), ToWinRect(paint_rects_.status_text),
               DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, colour, font_large_.get());
    return;
  }
  const std::wstring speed = AnsiToWide(figures.speed_text);
  const std::wstring percent = AnsiToWide(figures.percentage_text);
  const std::wstring middle = GetString(text_key::kDownloadingSetupFile);
  // The three texts share one line; where the large font would make them
  // run into each other (a long translation, a wide speed figure), the line
  // is drawn in the smaller font instead.
  HFONT font = font_large_.get();
  if (DownloadLineOverlaps(dc, font, speed, middle, percent)) font = font_line_fallback_.get();
  DrawTextIn(dc, speed, ToWinRect(paint_rects_.speed_text), DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, colour,
             font);
  DrawTextIn(dc, percent, ToWinRect(paint_rects_.percent_text), DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP,
             colour, font);
  DrawTextIn(dc, middle, ToWinRect(paint_rects_.downloading_text), DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP,
             colour, font);
}

bool SetupDlg::DownloadLineOverlaps(HDC dc, HFONT font, const std::wstring& speed, const std::wstring& middle,
                                    const std::wstring& percent) const {
  const RECT speed_box = ToWinRect(paint_rects_.speed_text);
  const RECT middle_box = ToWinRect(paint_rects_.downloading_text);
  const RECT percent_box = ToWinRect(paint_rects_.percent_text);
  const int speed_right = speed_box.left + TextWidth(dc, font, speed);
  const int percent_left = percent_box.right - TextWidth(dc, font, percent);
  const int middle_width = TextWidth(dc, font, middle);
  const int middle_centre = (middle_box.left + middle_box.right) / 2;
  constexpr int kGap = 8;
  return speed_right + kGap > middle_centre - middle_width / 2 || middle_centre + middle_width / 2 + kGap > percent_left;
}

void SetupDlg::DrawInstallPercent(HDC dc) {
  wchar_t text[16];
  drawn_install_percent_ = install_progress_.load() / 10;
  swprintf(text, 16, L"%d%%", drawn_install_percent_);
  DrawTextIn(dc, text, ToWinRect(paint_rects_.install_percent), DT_CENTER | DT_SINGLELINE | DT_VCENTER,
             RGB(255, 255, 255), font_large_.get());
}

void SetupDlg::DrawFailedText(HDC dc) {
  const std::wstring text = ReplaceEvery(GetString(text_key::kDownloadFailed), kTableWebAddress, GetDisplayDomainW());
  DrawTextIn(dc, text, ToWinRect(paint_rects_.failure_text), DT_CENTER | DT_WORDBREAK | DT_NOCLIP, GetPageColors()[3],
             font_large_.get());
}

// The installing page's picture for this tick of the paint thread, and
// whether it changed. The animation runs on the paint thread itself, one
// step per tick: a frame drawn on another thread would cost a hand-over
// copy of the window and two thread wake-ups per frame (each a round trip
// to the wine server under wine), for the same pace. While the installer
// has not started, the page shows the background with the empty ring.
bool SetupDlg::AdvanceAnimation() {
  const int mode = animation_mode_;
  if (mode == kAnimationPreparing) {
    if (animation_prepared_) return false;
    if (const BMData* background = PagePicture(kPicturePage)) CopyPixels(&animation_frame_, background->Pixels(), 0, 0);
    if (const BMData* ring = PagePicture(kPictureRingEmpty)) {
      CopyPixels(&animation_frame_, ring->Pixels(), ring_placement_.x0, ring_placement_.y0);
    }
    ripple_->Reset();
    animation_prepared_ = true;  // until an installer starts: nothing moved the animation since
    animation_picture_ = &animation_frame_;
    return true;
  }
  animation_prepared_ = false;
  // Done: the finished page follows and shows no animation frames.
  if (mode != kAnimationInstalling) return false;
  // The animation advances whether or not anyone sees it, so what shows
  // when the window shows again is what would have shown; a frame a
  // minimised or hidden window cannot show, or one equal to the last, is
  // not drawn.
  ripple_->Advance(TickCountMs(), install_progress_);
  if (!WindowShowsFrames() || !ripple_->Compose()) return false;
  animation_picture_ = &ripple_->Frame();
  return true;
}
