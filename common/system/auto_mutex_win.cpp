#include "common/system/auto_mutex.h"
#include "common/system/win_handles.h"

struct NamedMutex::Impl {
  ScopedKernelHandle handle;
};

// Default security: the mutex is shared with other processes of the same
// user session, which is what serialising two setup runs needs.
NamedMutex::NamedMutex(const std::wstring& name)
    : impl_(new Impl{ScopedKernelHandle(::CreateMutexW(nullptr, FALSE, name.c_str()))}) {}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::valid() const { return impl_->handle.valid(); }

bool NamedMutex::Lock() {
  if (!valid()) return false;
  // WAIT_ABANDONED: the previous owner ended without releasing it. The
  // mutex is ours all the same, and refusing it would stop the guarded work
  // for good.
  DWORD result = ::WaitForSingleObject(impl_->handle.get(), INFINITE);
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void NamedMutex::Unlock() {
  if (valid()) ::ReleaseMutex(impl_->handle.get());
}

intptr_t NamedMutex::LogId() const { return reinterpret_cast<intptr_t>(impl_->handle.get()); }
