/*
 * Runs a modeless dialog that switches between a table of download rows and a list of log lines.
 * AddLogLine and Refresh post heap copies of their input, and DialogProc takes each copy back on
 * the window's own thread and puts it into the controls. DialogProc finds its object through the
 * pointer that Open passes at creation and the window keeps in DWLP_USER. WM_CLOSE only hides the
 * window, so it still takes lines and rows until Close or the destructor destroys it.
 */
#include "app/shell/info_view_dlg_win.h"

#include <commctrl.h>

#include <chrono>
#include <memory>

#include "common/system/clock.h"
#include "common/text/text_convert.h"
#include "download/progress/info_view_rows.h"
#include "resources/resource_ids.h"

namespace {

// A private message: the log hook runs on any thread and must not touch the
// list box itself.
constexpr UINT kAddLogLineMessage = WM_APP + 1;
// The same for a new range list: every cell, row by row.
constexpr UINT kRefreshListMessage = WM_APP + 2;
constexpr uint32_t kRefreshIntervalMs = 1000;


struct Column {
  const wchar_t* title;
  int width;
};

// FillList places cells by index, so this order has to match the order of the cells in an
// InfoViewRow. The widths add up to 1150.
constexpr Column kColumns[] = {{L"Num", 100},     {L"Start", 100}, {L"End", 100},    {L"Current", 100},
                               {L"Rate", 50},     {L"Speed", 100}, {L"Status", 150}, {L"Url", 450}};

}  // namespace

std::unique_ptr<InfoViewDlg> InfoViewDlg::Open(HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  std::unique_ptr<InfoViewDlg> dialog(new InfoViewDlg());
  // WM_INITDIALOG runs inside this call, so window_ is already set when it returns. The window
  // keeps the raw pointer, which stays valid when the unique_ptr moves to the caller.
  HWND window = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_INFO_VIEW), nullptr, &InfoViewDlg::DialogProc,
                                   reinterpret_cast<LPARAM>(dialog.get()));
  if (window == nullptr) return nullptr;
  RECT rect{};
  GetWindowRect(window, &rect);
  int left = GetSystemMetrics(SM_CXSCREEN) / 2 - rect.right / 2;
  int top = GetSystemMetrics(SM_CYSCREEN) / 2 - rect.bottom / 2;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window, SW_SHOW);
  return dialog;
}

InfoViewDlg::~InfoViewDlg() {
  if (window_ != nullptr) DestroyWindow(window_);
}

// Clearing window_ turns later AddLogLine and Refresh calls into no-ops and keeps the destructor
// from destroying the window again.
void InfoViewDlg::Close() {
  if (window_ == nullptr) return;
  SendMessageW(window_, WM_CLOSE, 0, 0);
  DestroyWindow(window_);
  window_ = nullptr;
}

void InfoViewDlg::AddLogLine(const char* line) {
  if (window_ == nullptr) return;
  // Posted, not sent: a worker that logs while the window thread waits for
  // that worker (stopping the engine) would otherwise deadlock. Posting keeps
  // the order of lines; the window frees the copy.
  auto* text = new std::wstring(AnsiToWide(line != nullptr ? line : ""));
  // A successful post hands the string to DialogProc; after a failed one it is still owned here.
  if (!PostMessageW(window_, kAddLogLineMessage, 0, reinterpret_cast<LPARAM>(text))) delete text;
}

void InfoViewDlg::Refresh(const ProgressView& progress) {
  if (window_ == nullptr) return;
  const uint32_t now = TickCountMs();
  const uint32_t last = last_refresh_ms_;
  // Zero means no refresh yet. The unsigned subtraction survives the wrap of the tick count: last
  // 4294967000 and now 704 give 1000, which is due. A call that comes too soon is dropped, not
  // kept for later.
  if (last != 0 && now - last < kRefreshIntervalMs) return;
  last_refresh_ms_ = now;
  auto* cells = new std::vector<std::wstring>();
  for (const InfoViewRow& row : InfoViewRowsFor(progress)) {
    for (const std::string& cell : row) cells->push_back(AnsiToWide(cell));
  }
  if (!PostMessageW(window_, kRefreshListMessage, 0, reinterpret_cast<LPARAM>(cells))) delete cells;
}

// The cells arrive as one flat array, so the division recovers the row count and drops an
// incomplete last row.
void InfoViewDlg::FillList(const std::vector<std::wstring>& cells) {
  HWND list = GetDlgItem(window_, IDC_INFO_LIST);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  const size_t rows = cells.size() / kInfoViewColumnCount;
  for (size_t row = 0; row < rows; ++row) {
    for (size_t column = 0; column < kInfoViewColumnCount; ++column) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(row);
      item.iSubItem = static_cast<int>(column);
      item.pszText = const_cast<wchar_t*>(cells[row * kInfoViewColumnCount + column].c_str());
      // A row must exist before its other columns can get text, so column 0 inserts it and the
      // rest fill it in.
      SendMessageW(list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, column == 0 ? 0 : row,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
}

void InfoViewDlg::OnInitDialog(HWND window) {
  // Set first, because ShowLogList below looks up its controls through window_.
  window_ = window;
  SetWindowTextW(window, L"Info View");
  HWND list = GetDlgItem(window, IDC_INFO_LIST);
  for (int i = 0; i < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumns[i].width;
    column.pszText = const_cast<wchar_t*>(kColumns[i].title);
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  ShowLogList(false);
}

void InfoViewDlg::ShowLogList(bool show_log) {
  ShowWindow(GetDlgItem(window_, IDC_INFO_LIST), show_log ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(window_, IDC_INFO_LOG), show_log ? SW_SHOW : SW_HIDE);
}

INT_PTR CALLBACK InfoViewDlg::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<InfoViewDlg*>(lparam);
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    self->OnInitDialog(window);
    return TRUE;
  }
  auto* self = reinterpret_cast<InfoViewDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when no object is
  // stored yet.
  if (self == nullptr) return FALSE;
  switch (message) {
    case kAddLogLineMessage: {
      std::unique_ptr<std::wstring> text(reinterpret_cast<std::wstring*>(lparam));
      SendDlgItemMessageW(window, IDC_INFO_LOG, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text->c_str()));
      return TRUE;
    }
    case kRefreshListMessage: {
      std::unique_ptr<std::vector<std::wstring>> cells(reinterpret_cast<std::vector<std::wstring>*>(lparam));
      self->FillList(*cells);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDC_INFO_SHOW_LIST) self->ShowLogList(false);
      if (LOWORD(wparam) == IDC_INFO_SHOW_LOG) self->ShowLogList(true);
      return TRUE;
    case WM_CLOSE:
      ShowWindow(window, SW_HIDE);  // destroyed by Close(); the setup window may still log
      return TRUE;
    default:
      return FALSE;
  }
}
