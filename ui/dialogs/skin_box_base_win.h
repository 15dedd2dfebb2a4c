#pragma once
// SkinBoxBase: what the two skinned message boxes share on top of
// CommonDlg: the controls they own, the InteractiveList and DrawList, the
// mouse routing, the frame composition (background bands, then every
// control of the DrawList) and the PaintThread that recomposes the frame
// every 30 ms.
//
// Threads: the window thread builds the controls (OnInitDialog), routes the
// mouse and handles commands; the PaintThread composes frames. Both use the
// controls, which lock themselves; one mutex serialises frame composition,
// because a skin picture can be selected into only one DC at a time. The
// PaintThread runs while the box is its class's live instance and its stop
// flag is clear. OnClose stops it, waiting at most 1000 ms; StopPainting
// (also run by the destructor) waits for its end, so the thread never
// outlives the box. Frames never call back into virtual operations, so a box
// can be destroyed while the thread finishes its last frame.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/system/win_handles.h"
#include "ui/controls/button_ctrl_ex_win.h"
#include "ui/controls/common_ctrl_win.h"
#include "ui/controls/control_layout.h"
#include "ui/dialogs/common_dlg_win.h"

class SkinBoxBase : public CommonDlg {
 public:
  // The background of a frame: solid fills for a client area of w x h.
  using BackgroundFills = std::vector<ColourFill> (*)(int32_t client_width, int32_t client_height);

  ~SkinBoxBase() override;

  // Mouse routing to the InteractiveList; WM_ERASEBKGND 1; WM_CLOSE OnClose.
  int OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Composes and shows one frame (window thread or PaintThread).
  void OnPaint() override;
  void OnCreate() override;
  // Stops the PaintThread (waiting at most 1000 ms); 0.
  virtual int OnClose();

  // Stops the PaintThread and waits for its end. Window thread, after the
  // dialog ended; idempotent.
  void StopPainting();

  // Controls in drawing order, for tests and callers that inspect a box.
  const std::vector<CommonCtrl*>& DrawList() const { return draw_list_; }
  const std::vector<ButtonCtrlEx*>& InteractiveList() const { return interactive_list_; }

 protected:
  // `is_live` answers whether this box is still its class's live instance.
  SkinBoxBase(int design_width, int design_height, BackgroundFills background, std::function<bool()> is_live);

  // Takes ownership; the control joins the DrawList or the InteractiveList.
  template <typename Control>
  Control* AddPassive(std::unique_ptr<Control> control) {
    Control* raw = control.get();
    owned_.push_back(std::move(control));
    draw_list_.push_back(raw);
    return raw;
  }
  template <typename Control>
  Control* AddInteractive(std::unique_ptr<Control> control) {
    Control* raw = control.get();
    owned_.push_back(std::move(control));
    interactive_list_.push_back(raw);
    return raw;
  }
  // Keeps a font for the life of the box (after its controls).
  HFONT KeepFont(ScopedFont font);
  // Appends the InteractiveList to the DrawList and starts the PaintThread;
  // the last step of a box's initialisation.
  void FinishInitialisation();

 private:
  void PaintLoop();
  void ComposeFrame();

  BackgroundFills background_;
  std::function<bool()> is_live_;
  std::vector<ScopedFont> fonts_;                     // outlive the controls
  std::vector<std::unique_ptr<CommonCtrl>> owned_;    // outlive the PaintThread
  std::vector<CommonCtrl*> draw_list_;
  std::vector<ButtonCtrlEx*> interactive_list_;
  bool button_down_ = false;  // window thread only
  std::mutex frame_mutex_;
  std::atomic<bool> stop_{false};
  std::thread paint_thread_;
  std::future<void> paint_thread_done_;
};
