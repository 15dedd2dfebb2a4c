/*
 * Keeps one callback under a mutex that Wake holds while calling it, so the callback must not
 * re-enter this object.
 */
#include "download/transfer/transfer_wake.h"

#include <utility>

void TransferWake::Arm(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_ = std::move(wake);
}

void TransferWake::Disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_ = nullptr;
}

void TransferWake::Wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (wake_) wake_();
}
