#pragma once
// The drop shadow of the skinned windows: a layered, click-through window
// behind and around its owner whose per-pixel-alpha picture is computed from
// the owner's shape (shadow_raster.h) and pushed with UpdateLayeredWindow.
// It follows the owner by hooking the owner's window procedure.
//
// RegisterShadowClass prepares the process once; CWndShadow::AttachToWindow
// then attaches one shadow to one owner. Without UpdateLayeredWindow no
// shadow is ever made and windows simply have none.
//
// Threads: everything runs on the thread that owns the owner window
// (RegisterShadowClass on the start-up thread before any window exists).
// The CWndShadow object must outlive its owner window, whose destruction
// takes the shadow window down with it.
#include <cstdint>

#include "common/system/windows_headers.h"
#include "ui/dialogs/shadow_raster.h"

using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                            DWORD);
using DwmIsCompositionEnabledFn = HRESULT(WINAPI*)(BOOL*);

// What start-up found; all null when no shadow can be drawn.
struct ShadowSupport {
  UpdateLayeredWindowFn update_layered_window = nullptr;
  DwmIsCompositionEnabledFn dwm_is_composition_enabled = nullptr;  // optional
  HINSTANCE instance = nullptr;
};

const ShadowSupport& GetShadowSupport();

// The shadow window's class name.
constexpr wchar_t kShadowClassName[] = L"UmbraShadowWnd";

// Looks up the layered-window and composition calls and registers the
// shadow window class. False when already prepared or when the system has
// no layered windows.
bool RegisterShadowClass(HINSTANCE instance);

class CWndShadow {
 public:
  // Bits of the status.
  static constexpr uint8_t kEnabled = 1;
  static constexpr uint8_t kVisible = 2;
  static constexpr uint8_t kOwnerVisible = 4;
  static constexpr uint8_t kDisabledByComposition = 8;

  CWndShadow() = default;
  ~CWndShadow();
  CWndShadow(const CWndShadow&) = delete;
  CWndShadow& operator=(const CWndShadow&) = delete;

  // Creates the shadow window and hooks `owner`; only the first call acts
  // (callers may call it on every message). `show` false leaves the shadow
  // hidden until the owner is shown.
  void AttachToWindow(HWND owner, bool show);

  // Shows the shadow when the owner is visible and neither minimised nor
  // maximised, and recomputes it; hides it otherwise.
  void SyncVisibility(HWND owner);

  // Recomputes the picture for the owner's current shape and places the
  // shadow window around the owner.
  void Refresh(HWND owner);

  // Renders the shadow of `owner` (window rectangle `rect`) into `pixels`:
  // a zeroed 32-bit bottom-up picture of the owner grown by the size on
  // each side.
  void RenderShadow(uint32_t* pixels, HWND owner, const RECT& rect) const;

  // The owner's window procedure after hooking.
  static LRESULT CALLBACK OwnerWindowHook(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND ShadowWindow() const { return shadow_window_; }
  uint8_t Status() const { return status_; }
  const ShadowStyle& Style() const { return style_; }

 private:
  // As SyncVisibility; `owner_showing` when the owner is about to be shown
  // (WM_SHOWWINDOW) and has no WS_VISIBLE yet.
  void SyncVisibility(HWND owner, bool owner_showing);
  LRESULT HandleOwnerMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool Allowed() const { return (status_ & kEnabled) != 0 && (status_ & kDisabledByComposition) == 0; }
  void Hide();
  void OnOwnerSize(HWND owner, WPARAM wparam, LPARAM lparam);

  HWND owner_ = nullptr;
  HWND shadow_window_ = nullptr;
  WNDPROC saved_window_procedure_ = nullptr;
  uint8_t status_ = 0;
  ShadowStyle style_;
  uint32_t last_owner_size_ = 50;  // width in the low word, height in the high word
  bool update_pending_ = false;
  bool created_ = false;
};
