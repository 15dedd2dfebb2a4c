// The body of the setup program: opens the setup log, writes the start-up
// facts, optionally opens the diagnostics window, prepares the drop shadow
// and runs the setup window until the user or the install flow closes it.
#include "app/shell/setup_program_win.h"

#include <memory>

#include "app/options/run_options.h"
#include "app/shell/app_globals.h"
#include "app/shell/info_view_dlg_win.h"
#include "app/shell/setup_dlg_win.h"
#include "app/startup/start_lines.h"
#include "common/log/debug_settings.h"
#include "common/log/ilog.h"
#include "common/system/windows_headers.h"
#include "resources/resource_ids.h"
#include "ui/dialogs/wnd_shadow_win.h"

#include <objbase.h>

namespace {

// Every log line also goes to the diagnostics window while one is open.
int ForwardLogLine(const char* message) {
  WithInfoView([message](InfoViewDlg& view) { view.AddLogLine(message); });
  return 1;
}

void OpenInfoViewIfWanted(HINSTANCE instance) {
  if (!DebugSettings::ShowInfoView()) return;
  SetInfoView(InfoViewDlg::Open(instance));
}

// Outlives the setup window, whose destruction takes the shadow window down.
CWndShadow g_setup_shadow;

// The options of the running window; set before the dialog starts.
const RunOptions* g_run_options = nullptr;

INT_PTR CALLBACK SetupDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A dialog gets no creation message, so the shadow attaches on the first
  // message of any kind; later calls do nothing.
  const bool show = g_run_options->ShowSetupWindow() != 0;
  g_setup_shadow.AttachToWindow(window, show);
  if (!show) ShowWindow(window, SW_HIDE);
  return LiveDialog<SetupDlg>::Procedure(window, message, wparam, lparam);
}

// COM for the window thread (shortcuts, shell calls), released on every path.
class ComApartment {
 public:
  ComApartment() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComApartment() {
    if (initialised_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

}  // namespace

int RunSetupProgram(HINSTANCE instance, const RunOptions& options) {
  g_run_options = &options;
  std::wstring log_path = SetupLogPath();
  ILog::Instance().Init(log_path);
  ILog::Instance().SetHook(&ForwardLogLine);
  WriteStartLines();
  OpenInfoViewIfWanted(instance);
  {
    ComApartment com;
    GetAppGlobals().instance = instance;
    RegisterShadowClass(instance);
    auto setup_dialog = std::make_unique<SetupDlg>(options);
    LiveDialog<SetupDlg>::Register(setup_dialog.get());
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETUP), nullptr, &SetupDialogProc, 0);
    LiveDialog<SetupDlg>::Clear();
    // Every thread of the window ends before the window object goes.
    setup_dialog->JoinThreads();
    setup_dialog.reset();
    CloseInfoView();
  }
  return 0;
}
