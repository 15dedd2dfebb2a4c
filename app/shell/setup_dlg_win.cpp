#include "app/shell/setup_dlg_win.h"

#include "app/config/product_config_access.h"
#include "common/system/win_handles.h"
#include "common/text/text_convert.h"

namespace {

constexpr int kWindowWidth = 622;
constexpr int kWindowHeight = 405;
constexpr COLORREF kProductPurple = RGB(0x4A, 0x47, 0xB5);

}  // namespace

INT_PTR SetupDlg::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(window);
      return TRUE;
    case WM_PAINT:
      OnPaint(window);
      return TRUE;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK) EndDialog(window, 0);
      return TRUE;
    case WM_CLOSE:
      EndDialog(window, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void SetupDlg::OnInitDialog(HWND window) {
  title_ = AnsiToWide(GetProductName() + " Installer");
  SetWindowTextW(window, title_.c_str());
  int left = (GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2;
  MoveWindow(window, left, top, kWindowWidth, kWindowHeight, FALSE);
}

void SetupDlg::OnPaint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  ScopedBrush background(CreateSolidBrush(kProductPurple));
  FillRect(dc, &client, background.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextW(dc, title_.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(window, &paint);
}
