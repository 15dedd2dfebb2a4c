/*
 * Composes each frame in an off-screen bitmap and shows it with one copy, so no half-drawn state
 * reaches the screen. The worker thread and OnPaint enter the same ComposeFrame, one at a time
 * under frame_mutex_. Control ends through stop_: OnClose sets it and waits for a limited time on
 * a future, StopPainting sets it and joins.
 */
#include "ui/dialogs/skin_box_base_win.h"

#include <chrono>

#include "ui/dialogs/mouse_routing_win.h"
#include "ui/skin/skin_draw_win.h"

namespace {

constexpr auto kFrameInterval = std::chrono::milliseconds(30);
constexpr auto kCloseWait = std::chrono::milliseconds(1000);

}  // namespace

SkinBoxBase::SkinBoxBase(int design_width, int design_height, BackgroundFills background,
                         std::function<bool()> is_live)
    : background_(background), is_live_(std::move(is_live)) {
  SetFixedSize(design_width, design_height);
  SetCloseFlags(kCloseOnCancel | kCloseOnOk);
}

SkinBoxBase::~SkinBoxBase() { StopPainting(); }

int SkinBoxBase::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return RouteMouseToControls(interactive_list_, message, wparam, lparam, &button_down_);
    case WM_ERASEBKGND:
      return 1;  // frames cover the whole client area
    case WM_CLOSE:
      return OnClose();
    default:
      return 0;
  }
}

void SkinBoxBase::OnPaint() { ComposeFrame(); }

void SkinBoxBase::OnCreate() {}

int SkinBoxBase::OnClose() {
  stop_ = true;
  // The future is valid only once FinishInitialisation has run. A timeout is ignored here; the
  // thread may then still be running until StopPainting joins it.
  if (paint_thread_done_.valid()) paint_thread_done_.wait_for(kCloseWait);
  return 0;
}

void SkinBoxBase::StopPainting() {
  stop_ = true;
  // The loop sees the flag only between frames, so the join can last for one frame plus one sleep.
  if (paint_thread_.joinable()) paint_thread_.join();
}

HFONT SkinBoxBase::KeepFont(ScopedFont font) {
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

void SkinBoxBase::FinishInitialisation() {
  // Must precede the thread start, because the thread walks draw_list_ without a lock on the list.
  // Appending here also draws the interactive controls over the passive ones.
  draw_list_.insert(draw_list_.end(), interactive_list_.begin(), interactive_list_.end());
  std::promise<void> done;
  paint_thread_done_ = done.get_future();
  paint_thread_ = std::thread([this, done = std::move(done)]() mutable {
    PaintLoop();
    done.set_value();
  });
}

void SkinBoxBase::PaintLoop() {
  while (!stop_ && is_live_()) {
    ComposeFrame();
    std::this_thread::sleep_for(kFrameInterval);
  }
}

void SkinBoxBase::ComposeFrame() {
  const HWND window = GetWindow();
  if (window == nullptr) return;  // GetDC(nullptr) would be the whole screen
  std::lock_guard<std::mutex> lock(frame_mutex_);
  ScopedWindowDc window_dc(GetDC(window), WindowDcTraits{window});
  if (!window_dc.valid()) return;  // the window is gone
  RECT client{};
  GetClientRect(window, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  ScopedMemoryDc memory_dc(CreateCompatibleDC(window_dc.get()));
  ScopedBitmap frame(CreateCompatibleBitmap(window_dc.get(), client.right, client.bottom));
  if (!memory_dc.valid() || !frame.valid()) return;
  // Declared last and so destroyed first: GDI does not delete a bitmap that is still selected into
  // a DC.
  ScopedSelection selection(memory_dc.get(), frame.get());
  if (!selection.Selected()) return;
  for (const ColourFill& fill : background_(client.right, client.bottom)) {
    FillSolidRect(memory_dc.get(), ToWinRect(fill.rect), fill.colour);
  }
  for (CommonCtrl* control : draw_list_) control->Draw(memory_dc.get());
  BitBlt(window_dc.get(), 0, 0, client.right, client.bottom, memory_dc.get(), 0, 0, SRCCOPY);
}
