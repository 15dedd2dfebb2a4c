#include <algorithm>
#include <atomic>

#include "common/system/auto_mutex.h"
#include "common/system/win_handles.h"

struct NamedMutex::Impl {
  ScopedKernelHandle handle;
  std::chrono::milliseconds wait_limit;
  std::atomic<bool> timed_out{false};
};

// Default security: the mutex is shared with other processes of the same
// user session, which is what serialising two setup runs needs.
NamedMutex::NamedMutex(const std::wstring& name, std::chrono::milliseconds wait_limit)
    : impl_(new Impl{ScopedKernelHandle(::CreateMutexW(nullptr, FALSE, name.c_str())), wait_limit}) {}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::valid() const { return impl_->handle.valid(); }

NamedMutex::Wait NamedMutex::Lock() {
  if (!valid()) return Wait::kFailed;
  // WAIT_ABANDONED: the previous owner ended without releasing it. The
  // mutex is ours all the same, and refusing it would stop the guarded work
  // for good.
  const std::chrono::milliseconds wait =
      impl_->timed_out.load() ? std::min(impl_->wait_limit, kStalledMutexWait) : impl_->wait_limit;
  const DWORD result = ::WaitForSingleObject(impl_->handle.get(), static_cast<DWORD>(wait.count()));
  impl_->timed_out.store(result == WAIT_TIMEOUT);
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) return Wait::kTaken;
  return result == WAIT_TIMEOUT ? Wait::kTimedOut : Wait::kFailed;
}

void NamedMutex::Unlock() {
  if (valid()) ::ReleaseMutex(impl_->handle.get());
}

intptr_t NamedMutex::LogId() const { return reinterpret_cast<intptr_t>(impl_->handle.get()); }
