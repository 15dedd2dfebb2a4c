#include "ui/dialogs/wnd_shadow_win.h"

namespace {

ShadowSupport g_support;

// GetProcAddress returns a generic function pointer; going through void(*)()
// keeps -Wcast-function-type quiet without hiding a real mismatch elsewhere.
template <typename Fn>
Fn LookUp(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

const ShadowSupport& GetShadowSupport() { return g_support; }

bool RegisterShadowClass(HINSTANCE instance) {
  if (g_support.update_layered_window != nullptr) return false;
  // Both libraries stay loaded for the life of the process.
  auto update = LookUp<UpdateLayeredWindowFn>(LoadLibraryW(L"USER32.DLL"), "UpdateLayeredWindow");
  if (update == nullptr) return false;
  g_support.update_layered_window = update;
  g_support.dwm_is_composition_enabled =
      LookUp<DwmIsCompositionEnabledFn>(LoadLibraryW(L"dwmapi.dll"), "DwmIsCompositionEnabled");
  g_support.instance = instance;

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"UmbraShadowWnd";
  RegisterClassExW(&window_class);
  return true;
}
