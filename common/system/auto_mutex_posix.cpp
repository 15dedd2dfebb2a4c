#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "common/system/auto_mutex.h"

namespace {

// A recursive mutex whose waits are bounded. Built on a plain mutex and a
// condition variable rather than std::recursive_timed_mutex: that one waits
// through pthread_mutex_clocklock, which ThreadSanitizer does not follow, so
// every later unlock looked like the unlock of a mutex nobody held.
class RecursiveTimedLock {
 public:
  bool TryLockFor(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(state_);
    const std::thread::id self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == self) {
      ++depth_;
      return true;
    }
    if (!released_.wait_for(lock, wait, [this] { return depth_ == 0; })) return false;
    owner_ = self;
    depth_ = 1;
    return true;
  }

  void Unlock() {
    std::lock_guard<std::mutex> lock(state_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ == 0) {
      owner_ = std::thread::id();
      released_.notify_one();
    }
  }

 private:
  std::mutex state_;
  std::condition_variable released_;
  std::thread::id owner_;  // meaningful while depth_ > 0
  unsigned depth_ = 0;
};

// Name -> mutex, for the life of the process. Entries are never removed: the
// program uses one name, and a mutex must outlive every holder anyway.
std::shared_ptr<RecursiveTimedLock> MutexNamed(const std::wstring& name) {
  static std::mutex table_mutex;
  static std::map<std::wstring, std::shared_ptr<RecursiveTimedLock>> table;
  std::lock_guard<std::mutex> lock(table_mutex);
  std::shared_ptr<RecursiveTimedLock>& entry = table[name];
  if (!entry) entry = std::make_shared<RecursiveTimedLock>();
  return entry;
}

}  // namespace

struct NamedMutex::Impl {
  std::shared_ptr<RecursiveTimedLock> mutex;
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
  const bool taken = impl_->mutex->TryLockFor(wait);
  impl_->timed_out.store(!taken);
  return taken ? Wait::kTaken : Wait::kTimedOut;
}

void NamedMutex::Unlock() { impl_->mutex->Unlock(); }

intptr_t NamedMutex::LogId() const { return reinterpret_cast<intptr_t>(impl_->mutex.get()); }
