/*
 * Runs a timed wait on its own thread, which either Cancel or the limit ends.
 */
#include "common/system/deadline_watch.h"

void DeadlineWatch::Start(std::chrono::milliseconds limit, std::function<void()> expired) {
  // The thread stays joinable after expiry too, so arming again needs a Cancel first.
  if (thread_.joinable()) return;
  cancelled_ = false;
  thread_ = std::thread([this, limit, expired = std::move(expired)] {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate also catches a Cancel that came before the wait began.
    if (wake_.wait_for(lock, limit, [this] { return cancelled_; })) return;
    // Cancel needs this mutex while the function runs.
    lock.unlock();
    expired();
  });
}

void DeadlineWatch::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}
