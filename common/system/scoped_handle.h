#pragma once
// The one owner of every handle in the program: a move-only wrapper that
// closes what it holds when it ends, with a small traits class per close
// function. No handle is closed by hand at the end of a function.
//
// A traits class provides
//   using Handle = ...;                       the raw handle type
//   static Handle Invalid() noexcept;         the value an empty wrapper holds
//   static bool IsValid(Handle) noexcept;     whether a value must be closed
//   void Close(Handle) const noexcept;        may be static
// Traits may carry state that the close call needs (the window of a window
// DC); the wrapper keeps a copy of its traits object beside the handle.
// IsValid lets one traits class accept several "no handle" values, as
// kernel handles do (NULL and INVALID_HANDLE_VALUE).
//
// The traits for Windows handles are in common/system/win_handles.h; this
// header holds the portable ones.
//
// Threads: a wrapper is not synchronised; one thread owns it at a time, and
// ownership moves between threads only with the object itself.
#include <cstdio>
#include <utility>

template <typename Traits>
class ScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  ScopedHandle() noexcept : handle_(Traits::Invalid()) {}
  explicit ScopedHandle(Handle handle, Traits traits = Traits()) noexcept
      : handle_(handle), traits_(std::move(traits)) {}
  ~ScopedHandle() { CloseIfValid(); }

  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()), traits_(std::move(other.traits_)) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      CloseIfValid();
      handle_ = other.release();
      traits_ = std::move(other.traits_);
    }
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  Handle get() const noexcept { return handle_; }
  bool valid() const noexcept { return Traits::IsValid(handle_); }
  explicit operator bool() const noexcept { return valid(); }

  // Gives up ownership without closing.
  Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }

  // Closes what is held and takes `handle` instead.
  void reset(Handle handle = Traits::Invalid()) noexcept {
    if (handle == handle_) return;
    CloseIfValid();
    handle_ = handle;
  }

  // For functions that hand out a handle through a pointer argument: closes
  // what is held and returns where the new handle is to be stored.
  Handle* receive() noexcept {
    reset();
    return &handle_;
  }

  const Traits& traits() const noexcept { return traits_; }

 private:
  void CloseIfValid() noexcept {
    if (Traits::IsValid(handle_)) traits_.Close(handle_);
    handle_ = Traits::Invalid();
  }

  Handle handle_;
  Traits traits_;
};

// A C stream opened with fopen (or _wfopen), closed with fclose.
struct StdioFileTraits {
  using Handle = std::FILE*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle file) noexcept { return file != nullptr; }
  static void Close(Handle file) noexcept { std::fclose(file); }
};
using ScopedStdioFile = ScopedHandle<StdioFileTraits>;
