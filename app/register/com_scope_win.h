#pragma once
// COM for the shell-link helpers: the thread's apartment, held for a scope,
// and an owned interface pointer released when it ends (ScopedHandle with a
// Release trait, like every other handle of the program).
//
// Windows-only. Threads: a ScopedComApartment belongs to the thread that made
// it; interface pointers stay on that thread (apartment-threaded objects).
#include "common/system/scoped_handle.h"
#include "common/system/windows_headers.h"
#include <objbase.h>

template <typename Interface>
struct ComInterfaceTraits {
  using Handle = Interface*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle pointer) noexcept { return pointer != nullptr; }
  static void Close(Handle pointer) noexcept { pointer->Release(); }
};
template <typename Interface>
using ScopedComPtr = ScopedHandle<ComInterfaceTraits<Interface>>;

// CoInitialize(NULL) for the calling thread; CoUninitialize when it ends,
// only when the initialisation succeeded (S_FALSE, "already initialised",
// counts and is balanced too).
class ScopedComApartment {
 public:
  ScopedComApartment() : result_(::CoInitialize(nullptr)) {}
  ~ScopedComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

  bool Ready() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};
