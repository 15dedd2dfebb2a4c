#include "download/engine/thread_group.h"

#include <system_error>
#include <utility>

int32_t ThreadGroup::Spawn(std::function<void()> body) {
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    threads_.emplace_back(std::move(body));
  } catch (const std::system_error&) {
    return -1;
  }
  return next_serial_++;
}

void ThreadGroup::JoinAll() {
  for (;;) {
    std::vector<std::thread> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(threads_);
    }
    if (batch.empty()) return;
    for (std::thread& thread : batch) {
      if (thread.joinable()) thread.join();
    }
  }
}

bool ThreadGroup::Empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_.empty();
}
