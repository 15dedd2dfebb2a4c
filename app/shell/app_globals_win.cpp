/*
 * Holds the module handle and the single diagnostics window in statics created on first use.
 * Replacing, closing and using the window take one mutex.
 */
#include "app/shell/app_globals.h"

#include "app/shell/info_view_dlg_win.h"

namespace {

struct InfoViewSlot {
  std::mutex mutex;
  std::unique_ptr<InfoViewDlg> view;
};

InfoViewSlot& Slot() {
  static InfoViewSlot slot;
  return slot;
}

}  // namespace

AppGlobals& GetAppGlobals() {
  static AppGlobals globals;
  return globals;
}

void SetInfoView(std::unique_ptr<InfoViewDlg> view) {
  InfoViewSlot& slot = Slot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  if (slot.view) slot.view->Close();
  slot.view = std::move(view);
}

void CloseInfoView() { SetInfoView(nullptr); }

// The mutex is not recursive: `use` must not call WithInfoView, SetInfoView or CloseInfoView.
void WithInfoView(const std::function<void(InfoViewDlg&)>& use) {
  InfoViewSlot& slot = Slot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  if (slot.view) use(*slot.view);
}
