#include <map>
#include <mutex>

#include "common/system/auto_mutex.h"

namespace {

// Name -> mutex, for the life of the process. Entries are never removed: the
// program uses one name, and a mutex must outlive every holder anyway.
std::shared_ptr<std::recursive_mutex> MutexNamed(const std::wstring& name) {
  static std::mutex table_mutex;
  static std::map<std::wstring, std::shared_ptr<std::recursive_mutex>> table;
  std::lock_guard<std::mutex> lock(table_mutex);
  std::shared_ptr<std::recursive_mutex>& entry = table[name];
  if (!entry) entry = std::make_shared<std::recursive_mutex>();
  return entry;
}

}  // namespace

struct NamedMutex::Impl {
  std::shared_ptr<std::recursive_mutex> mutex;
};

NamedMutex::NamedMutex(const std::wstring& name) : impl_(new Impl{MutexNamed(name)}) {}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::valid() const { return true; }

bool NamedMutex::Lock() {
  impl_->mutex->lock();
  return true;
}

void NamedMutex::Unlock() { impl_->mutex->unlock(); }

intptr_t NamedMutex::LogId() const { return reinterpret_cast<intptr_t>(impl_->mutex.get()); }
