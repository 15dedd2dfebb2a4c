/*
 * Keeps a drop shadow in step with its owner window by sitting in front of the owner's window
 * procedure. RegisterShadowClass must have filled g_support before AttachToWindow runs, or the
 * attach makes nothing. From then on messages go through OwnerWindowHook, which finds the shadow
 * in the shared map, and HandleOwnerMessage, which updates the status bits and passes the message
 * to the saved procedure. The status bits decide whether the shadow shows; Refresh draws it anew,
 * at once or, through update_pending_, at the owner's next WM_PAINT. WM_DESTROY and WM_NCDESTROY
 * undo the attachment in two steps.
 */
#include "ui/dialogs/wnd_shadow_win.h"

#include <cstring>
#include <map>
#include <mutex>

#include "common/system/system_libraries_win.h"
#include "common/system/win_handles.h"
#include "ui/skin/skin_draw_win.h"

namespace {

ShadowSupport g_support;

// Owner window -> its shadow, for the shared hook procedure.
class ShadowMap {
 public:
  void Add(HWND owner, CWndShadow* shadow) {
    std::lock_guard<std::mutex> lock(mutex_);
    shadows_[owner] = shadow;
  }
  CWndShadow* Find(HWND owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = shadows_.find(owner);
    return found == shadows_.end() ? nullptr : found->second;
  }
  void Remove(HWND owner, const CWndShadow* shadow) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = shadows_.find(owner);
    // Add overwrites an earlier entry for the same owner, so a shadow that goes away later removes
    // the entry only if it is still its own.
    if (found != shadows_.end() && found->second == shadow) shadows_.erase(found);
  }

 private:
  std::mutex mutex_;
  std::map<HWND, CWndShadow*> shadows_;
};

ShadowMap& Shadows() {
  static ShadowMap map;
  return map;
}

// GetProcAddress returns a generic function pointer; going through void(*)()
// keeps -Wcast-function-type quiet without hiding a real mismatch elsewhere.
template <typename Fn>
Fn LookUp(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool CompositionEnabled() {
  BOOL enabled = FALSE;
  if (g_support.dwm_is_composition_enabled == nullptr) return false;
  return SUCCEEDED(g_support.dwm_is_composition_enabled(&enabled)) && enabled != FALSE;
}

bool OwnerVisible(HWND owner) { return (GetWindowLongW(owner, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

const ShadowSupport& GetShadowSupport() { return g_support; }

bool RegisterShadowClass(HINSTANCE instance) {
  // The function pointer doubles as the mark of a finished preparation. It stays null when the
  // lookup fails, so a later call may try again.
  if (g_support.update_layered_window != nullptr) return false;
  // Both libraries stay loaded for the life of the process. dwmapi is no
  // KnownDLL: only the system folder's copy will do.
  auto update = LookUp<UpdateLayeredWindowFn>(LoadLibraryW(L"USER32.DLL"), "UpdateLayeredWindow");
  if (update == nullptr) return false;
  g_support.update_layered_window = update;
  g_support.dwm_is_composition_enabled =
      LookUp<DwmIsCompositionEnabledFn>(LoadSystemLibrary(L"dwmapi.dll"), "DwmIsCompositionEnabled");
  g_support.instance = instance;

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kShadowClassName;
  RegisterClassExW(&window_class);
  return true;
}

CWndShadow::~CWndShadow() {
  if (owner_ == nullptr) return;
  // Normally the owner is gone first. If not, give it its own procedure back
  // so that no message reaches a deleted shadow.
  Shadows().Remove(owner_, this);
  // The procedure is put back only while the hook is still the outermost one; if another hook was
  // set on top, writing here would cut that one out of the chain.
  if (IsWindow(owner_) &&
      GetWindowLongPtrW(owner_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWndShadow::OwnerWindowHook)) {
    SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved_window_procedure_));
  }
  if (shadow_window_ != nullptr && IsWindow(shadow_window_)) DestroyWindow(shadow_window_);
}

void CWndShadow::AttachToWindow(HWND owner, bool show) {
  if (created_) return;
  // Set before the support test, so an attach without layered windows is not tried again; owner_
  // then stays null and the destructor has nothing to undo.
  created_ = true;
  if (g_support.update_layered_window == nullptr) return;
  owner_ = owner;
  // The entry must be in the map before the hook goes in, since OwnerWindowHook sends messages of
  // an unknown window to DefWindowProcW, past the owner's own procedure.
  Shadows().Add(owner, this);
  shadow_window_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClassName, nullptr, WS_POPUPWINDOW,
                                   CW_USEDEFAULT, 0, 0, 0, owner, nullptr, g_support.instance, nullptr);
  status_ = kEnabled | kVisible;
  CompositionEnabled();  // asked as the system expects; the answer only matters when it changes
  if (show) SyncVisibility(owner);
  // Read before the hook is written: read afterwards it would be the hook itself, and each
  // forwarded message would call back into it without end.
  saved_window_procedure_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(owner, GWLP_WNDPROC));
  SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndShadow::OwnerWindowHook));
}

void CWndShadow::SyncVisibility(HWND owner) { SyncVisibility(owner, false); }

// Only sets kVisible and never clears it: that is left to Hide, to WM_SHOWWINDOW and to the
// composition change, whose cleared bit leads to the SW_HIDE branch here.
void CWndShadow::SyncVisibility(HWND owner, bool owner_showing) {
  if (Allowed()) {
    const LONG style = GetWindowLongW(owner, GWL_STYLE);
    if (owner_showing || (style & WS_VISIBLE) != 0) {
      status_ |= kOwnerVisible;
      if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) status_ |= kVisible;
    }
  }
  if ((status_ & kVisible) != 0) {
    ShowWindow(shadow_window_, SW_SHOWNA);
    Refresh(owner);
  } else {
    ShowWindow(shadow_window_, SW_HIDE);
  }
}

void CWndShadow::Refresh(HWND owner) {
  if (shadow_window_ == nullptr || g_support.update_layered_window == nullptr) return;
  RECT rect{};
  GetWindowRect(owner, &rect);
  const int width = ShadowWidth(style_, rect.right - rect.left);
  const int height = ShadowHeight(style_, rect.bottom - rect.top);
  if (width <= 0 || height <= 0) return;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * height * 4;
  void* bits = nullptr;
  ScopedBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!picture.valid() || bits == nullptr) return;  // the previous shadow stays
  std::memset(bits, 0, info.bmiHeader.biSizeImage);
  RenderShadow(static_cast<uint32_t*>(bits), owner, rect);

  ScopedMemoryDc memory_dc(CreateCompatibleDC(nullptr));
  if (!memory_dc.valid()) return;
  ScopedSelection selection(memory_dc.get(), picture.get());
  // The picture reaches style_.size beyond the owner on each side, then moves by the offset: with
  // left 100, size 10 and x_offset 4 it starts at 94. WM_MOVE repeats this sum and must agree with
  // it.
  POINT position{rect.left + style_.x_offset - style_.size, rect.top + style_.y_offset - style_.size};
  MoveWindow(shadow_window_, position.x, position.y, width, height, FALSE);
  SIZE size{width, height};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  g_support.update_layered_window(shadow_window_, nullptr, &position, &size, memory_dc.get(), &source, 0, &blend,
                                  ULW_ALPHA);
}

void CWndShadow::RenderShadow(uint32_t* pixels, HWND owner, const RECT& rect) const {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  ScopedRegion shape(CreateRectRgn(0, 0, width, height));
  ScopedRegion window_shape(CreateRectRgn(0, 0, 0, 0));
  // GetWindowRgn copies into a region that must already exist, and returns ERROR for a window
  // without one; the full rectangle then serves as the shape.
  if (window_shape.valid() && GetWindowRgn(owner, window_shape.get()) != ERROR) shape = std::move(window_shape);
  if (!shape.valid()) return;
  const HRGN region = shape.get();
  const std::vector<RowSpan> rows =
      OwnerRowsFromShape(width, height, [region](int32_t x, int32_t y) { return PtInRegion(region, x, y) != 0; });
  ::RenderShadow(style_, width, height, rows, pixels);
}

LRESULT CALLBACK CWndShadow::OwnerWindowHook(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CWndShadow* shadow = Shadows().Find(window);
  if (shadow == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return shadow->HandleOwnerMessage(window, message, wparam, lparam);
}

void CWndShadow::Hide() {
  ShowWindow(shadow_window_, SW_HIDE);
  status_ &= static_cast<uint8_t>(~kVisible);
}

void CWndShadow::OnOwnerSize(HWND owner, WPARAM wparam, LPARAM lparam) {
  if (wparam == SIZE_MAXIMIZED || wparam == SIZE_MINIMIZED) {
    Hide();
    return;
  }
  if (OwnerVisible(owner)) {
    status_ |= kOwnerVisible;
    // Growth in either direction is enough to wait: going from 300x200 to 320x180 sets
    // update_pending_, while going to 280x200 is drawn at once.
    const uint32_t size = static_cast<uint32_t>(lparam);
    if ((status_ & kVisible) == 0) {
      status_ |= kVisible;
      // Drawn before it is shown, so that no outdated picture appears; the pending flag has it
      // drawn once more at the next WM_PAINT.
      Refresh(owner);
      ShowWindow(shadow_window_, SW_SHOWNA);
      update_pending_ = true;
    } else if (LOWORD(size) > LOWORD(last_owner_size_) || HIWORD(size) > HIWORD(last_owner_size_)) {
      // The owner grows: its new area is painted first, the shadow follows
      // at the next WM_PAINT so it never shows ahead of the window.
      update_pending_ = true;
    } else {
      Refresh(owner);
    }
  }
  last_owner_size_ = static_cast<uint32_t>(lparam);
}

LRESULT CWndShadow::HandleOwnerMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC saved = saved_window_procedure_;
  switch (message) {
    case WM_SHOWWINDOW:
      if (Allowed()) {
        const LRESULT result = CallWindowProcW(saved, window, message, wparam, lparam);
        if (wparam == 0) {
          ShowWindow(shadow_window_, SW_HIDE);
          status_ &= static_cast<uint8_t>(~(kVisible | kOwnerVisible));
        } else {
          // WM_SHOWWINDOW comes before the owner gets WS_VISIBLE: it counts
          // as visible already, or the shadow would stay hidden after the
          // owner was hidden and shown again.
          update_pending_ = true;
          SyncVisibility(window, true);
        }
        return result;
      }
      break;
    case WM_DESTROY:
      if (shadow_window_ != nullptr) DestroyWindow(shadow_window_);
      // Null makes Refresh return early for messages that still arrive before WM_NCDESTROY.
      shadow_window_ = nullptr;
      break;
    case WM_MOVE:
      // The picture does not depend on the position, so moving the window is enough. The rectangle
      // is asked for because lparam gives the client area's corner, not the window's.
      if ((status_ & kVisible) != 0) {
        RECT rect{};
        GetWindowRect(window, &rect);
        SetWindowPos(shadow_window_, nullptr, rect.left + style_.x_offset - style_.size,
                     rect.top + style_.y_offset - style_.size, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      }
      break;
    case WM_SIZE:
      if (Allowed()) OnOwnerSize(window, wparam, lparam);
      break;
    case WM_PAINT:
      if (update_pending_) {
        Refresh(window);
        update_pending_ = false;
      }
      break;
    case WM_EXITSIZEMOVE:
      if ((status_ & kVisible) != 0) Refresh(window);
      break;
    case WM_DWMCOMPOSITIONCHANGED:
      // With status 7, switching composition on gives 7 | 8 = 15, then 13 without kVisible, so
      // SyncVisibility hides the shadow. Switching it off gives 5, and a visible, restored owner
      // brings it back to 7.
      if (CompositionEnabled()) {
        // Hidden until composition is switched off again.
        status_ |= kDisabledByComposition;
        status_ &= static_cast<uint8_t>(~kVisible);
      } else {
        status_ &= static_cast<uint8_t>(~kDisabledByComposition);
      }
      SyncVisibility(window);
      break;
    case WM_NCDESTROY:
      // Last message of the window: its handle may be reused, so the entry must go, and a null
      // owner_ leaves the destructor nothing to do.
      Shadows().Remove(window, this);
      owner_ = nullptr;
      break;
    default:
      break;
  }
  return CallWindowProcW(saved, window, message, wparam, lparam);
}
