/*
 * Gives skinned dialogs their shared window behaviour: initial size and position, message
 * dispatch, dragging and mouse capture. DialogProc offers each message to OnMessage first and then
 * adds its own handling, so the subclass's answer decides, for example, whether a press captures
 * the mouse or drags the window.
 */
#include "ui/dialogs/common_dlg_win.h"

#include "common/system/win_handles.h"
#include "ui/dialogs/dialog_geometry.h"
#include "ui/skin/skin_draw_win.h"

int CommonDlg::OnInitDialog(HWND window) {
  // Must come first: Scale reads the dpi through GetDpi, which takes the DC of window_.
  window_ = window;
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  int width = 0;
  int height = 0;
  if (fixed_size_) {
    width = Scale(width_);
    height = Scale(height_);
  } else {
    RECT current{};
    GetWindowRect(window, &current);
    width = current.right - current.left;
    height = current.bottom - current.top;
  }
  const SkinRect placed = CentredWindowRect(screen_width, screen_height, width, height);
  MoveWindow(window, placed.left, placed.top, placed.Width(), placed.Height(), FALSE);
  return 1;
}

int CommonDlg::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // OnMessage sees WM_INITDIALOG before OnInitDialog has stored the window, so an override cannot
  // rely on GetWindow() during that first call.
  const int result = OnMessage(message, wparam, lparam);
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 1;
    case WM_PAINT:
      OnPaint();
      return result;
    case WM_INITDIALOG:
      OnInitDialog(window);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      // Each button closes the dialog only if its flag is set; otherwise its command reaches
      // OnCommand like the others.
      if ((id == IDOK && (close_flags_ & kCloseOnOk) != 0) || (id == IDCANCEL && (close_flags_ & kCloseOnCancel) != 0)) {
        EndDialog(window, 0);
        return 1;
      }
      return OnCommand(wparam, lparam);
    }
    case WM_LBUTTONDOWN:
      if (result != 0) {
        // A control took the press: it keeps the mouse until the release.
        OutputDebugStringW(L"WM_LBUTTONDOWN  SetCapture\n");
        SetCapture(window);
      } else {
        // A press on the empty area drags the window, as a caption would.
        POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(window, &point);
        // WM_NCLBUTTONDOWN expects screen coordinates, hence the conversion above. The masks stop
        // a negative x from spilling into the y half: -5 is packed as 0xFFFB.
        SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION,
                     static_cast<LPARAM>((point.x & 0xFFFF) | (static_cast<uint32_t>(point.y & 0xFFFF) << 16)));
      }
      return result;
    case WM_LBUTTONUP:
      OutputDebugStringW(L"WM_LBUTTONDOWN  ReleaseCapture\n");
      ReleaseCapture();
      return result;
    default:
      return result;
  }
}

// Answering 0 means that, without an override, a press anywhere in the client area drags the
// window.
int CommonDlg::OnMessage(UINT, WPARAM, LPARAM) { return 0; }
int CommonDlg::OnCommand(WPARAM, LPARAM) { return 0; }
int CommonDlg::Reserved(int, int) { return 0; }
void CommonDlg::OnPaint() {}
void CommonDlg::OnCreate() {}

int CommonDlg::GetDpi() {
  ScopedWindowDc dc(GetDC(window_), WindowDcTraits{window_});
  // At 96 dpi Scale returns its value unchanged, so a failed GetDC leaves the design size as it
  // is.
  if (!dc.valid()) return 96;
  return GetDeviceCaps(dc.get(), LOGPIXELSX);
}

int CommonDlg::Scale(int value) { return ScaleForDpi(value, GetDpi()); }

void CommonDlg::FillSolid(HDC dc, const RECT& rect, COLORREF colour) { FillSolidRect(dc, rect, colour); }

void CommonDlg::SetFixedSize(int width, int height) {
  // Takes effect only if set before OnInitDialog runs, which otherwise keeps the window's current
  // size.
  fixed_size_ = true;
  width_ = width;
  height_ = height;
}
