#pragma once
// The drop shadow of the skinned windows: a layered, click-through window
// behind each skinned dialog. This file holds the process-wide part that
// start-up prepares before any window exists.
//
// Threads: `RegisterShadowClass` runs once on the window thread at start-up,
// before any other thread asks for the shadow state.
#include "common/system/windows_headers.h"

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

// Looks up the layered-window and composition calls and registers the
// shadow window class "UmbraShadowWnd". False when already prepared or when
// the system has no layered windows (windows then simply have no shadow).
bool RegisterShadowClass(HINSTANCE instance);
