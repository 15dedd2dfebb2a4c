#include "app/system/folder_browse_win.h"

#include "common/system/win_handles.h"
#include <objbase.h>
#include <shlobj.h>

namespace {

struct ItemIdListTraits {
  using Handle = PIDLIST_ABSOLUTE;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle list) noexcept { return list != nullptr; }
  static void Close(Handle list) noexcept { ::CoTaskMemFree(list); }
};

// The new dialog style needs COM on the thread that shows it. A thread that
// already runs COM in another model keeps it (and this call works or fails
// as the picker decides).
class ComApartment {
 public:
  ComApartment() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialised_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

int CALLBACK SelectCurrentFolder(HWND dialog, UINT message, LPARAM, LPARAM current_folder) {
  if (message == BFFM_INITIALIZED && current_folder != 0) {
    ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, current_folder);
    // Some shells fill the folder tree only after this notification, and a
    // selection made now finds nothing to select; the posted copy arrives
    // once the tree is there. The text lives until the picker returns.
    ::PostMessageW(dialog, BFFM_SETSELECTIONW, TRUE, current_folder);
  }
  return 0;
}

std::optional<std::wstring> ShowPicker(HWND owner, const std::wstring& current, const std::wstring& title) {
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &SelectCurrentFolder;
  info.lParam = current.empty() ? 0 : reinterpret_cast<LPARAM>(current.c_str());
  ScopedHandle<ItemIdListTraits> chosen(::SHBrowseForFolderW(&info));
  if (!chosen.valid()) return std::nullopt;
  wchar_t path[MAX_PATH] = {};
  if (!::SHGetPathFromIDListW(chosen.get(), path)) return std::nullopt;
  return std::wstring(path);
}

}  // namespace

std::optional<std::wstring> BrowseForInstallFolder(HWND owner_or_null, const std::wstring& current,
                                                   const std::wstring& title) {
  std::optional<std::wstring> chosen;
  DWORD error = 0;
  {
    ComApartment com;
    chosen = ShowPicker(owner_or_null, current, title);
    if (!chosen) error = ::GetLastError();
  }
  // Releasing COM may touch the thread's error; the caller logs the picker's.
  if (!chosen) ::SetLastError(error);
  return chosen;
}
