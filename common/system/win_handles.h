#pragma once
// Traits for the Windows handles the program owns, for ScopedHandle
// (common/system/scoped_handle.h). Windows-only: include it from _win.cpp
// files and the Windows shell, never from portable code.
//
//   ScopedKernelHandle   CloseHandle      threads, processes, mutexes, files, mappings
//   ScopedFindHandle     FindClose        FindFirstFileW
//   ScopedRegKey         RegCloseKey      opened or created registry keys
//   ScopedMappedView     UnmapViewOfFile  MapViewOfFile
//   ScopedGdiObject<T>   DeleteObject     bitmaps, fonts, brushes, pens, regions
//   ScopedMemoryDc       DeleteDC         CreateCompatibleDC
//   ScopedWindowDc       ReleaseDC        GetDC / GetWindowDC (keeps the window)
//   ScopedLibrary        FreeLibrary      LoadLibraryW
//
// Threads: as ScopedHandle; the handles themselves follow Windows' rules
// (a window DC is released by the thread that got it).
#include "common/system/scoped_handle.h"
#include "common/system/windows_headers.h"

// Kernel objects: both NULL and INVALID_HANDLE_VALUE mean "no handle", since
// CreateFileW answers the latter and most other creators the former.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
using ScopedKernelHandle = ScopedHandle<KernelHandleTraits>;

struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::FindClose(h); }
};
using ScopedFindHandle = ScopedHandle<FindHandleTraits>;

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle key) noexcept { return key != nullptr; }
  static void Close(Handle key) noexcept { ::RegCloseKey(key); }
};
using ScopedRegKey = ScopedHandle<RegKeyTraits>;

struct MappedViewTraits {
  using Handle = void*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle view) noexcept { return view != nullptr; }
  static void Close(Handle view) noexcept { ::UnmapViewOfFile(view); }
};
using ScopedMappedView = ScopedHandle<MappedViewTraits>;

template <typename GdiHandle>
struct GdiObjectTraits {
  using Handle = GdiHandle;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle object) noexcept { return object != nullptr; }
  static void Close(Handle object) noexcept { ::DeleteObject(object); }
};
template <typename GdiHandle>
using ScopedGdiObject = ScopedHandle<GdiObjectTraits<GdiHandle>>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedBrush = ScopedGdiObject<HBRUSH>;
using ScopedPen = ScopedGdiObject<HPEN>;
using ScopedRegion = ScopedGdiObject<HRGN>;

struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle dc) noexcept { return dc != nullptr; }
  static void Close(Handle dc) noexcept { ::DeleteDC(dc); }
};
using ScopedMemoryDc = ScopedHandle<MemoryDcTraits>;

// ReleaseDC needs the window the DC came from, so these traits carry it:
//   ScopedWindowDc dc(::GetDC(window), WindowDcTraits{window});
struct WindowDcTraits {
  using Handle = HDC;
  HWND window = nullptr;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle dc) noexcept { return dc != nullptr; }
  void Close(Handle dc) const noexcept { ::ReleaseDC(window, dc); }
};
using ScopedWindowDc = ScopedHandle<WindowDcTraits>;

struct LibraryTraits {
  using Handle = HMODULE;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle module) noexcept { return module != nullptr; }
  static void Close(Handle module) noexcept { ::FreeLibrary(module); }
};
using ScopedLibrary = ScopedHandle<LibraryTraits>;
