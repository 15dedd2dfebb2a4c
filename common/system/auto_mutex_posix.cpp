#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "common/system/auto_mutex.h"

namespace {

// Name -> mutex, for the life of the process. Entries are never removed: the
// program uses one name, and a mutex must outlive every holder anyway.
std::shared_ptr<std::recursive_timed_mutex> MutexNamed(const std::wstring& name) {
  static std::mutex table_mutex;
  static std::map<std::wstring, std::shared_ptr<std::recursive_timed_mutex>> table;
  std::lock_guard<std::mutex> lock(table_mutex);
  std::shared_ptr<std::recursive_timed_mutex>& entry = table[name];
  if (!entry) entry = std::make_shared<std::recursive_timed_mutex>();
  return entry;
}

}  // namespace

struct NamedMutex::Impl {
  std::shared_ptr<std::recursive_timed_mutex> mutex;
  std::chrono::milliseconds wait_limit;
  std::atomic<bool> timed_out{false};
};

NamedMutex::NamedMutex(const std::wstring& name, std::chrono::milliseconds wait_limit)
    : impl_(new Impl{MutexNamed(name), wait_limit}) {}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::valid() const { return true; }

NamedMutex::Wait NamedMutex::Lock() {
  const std::chrono::milliseconds wait =
      impl_->timed_out.load() ? std::min(impl_->wait_limit, kStalledMutexWait) : impl_->wait_limit;
  const bool taken = impl_->mutex->try_lock_for(wait);
  impl_->timed_out.store(!taken);
  return taken ? Wait::kTaken : Wait::kTimedOut;
}

void NamedMutex::Unlock() { impl_->mutex->unlock(); }

intptr_t NamedMutex::LogId() const { return reinterpret_cast<intptr_t>(impl_->mutex.get()); }
