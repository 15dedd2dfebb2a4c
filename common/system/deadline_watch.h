#pragma once
// DeadlineWatch: calls a function on a thread of its own when a time limit
// passes before the watch is cancelled. The setup window arms one when it
// closes, so that no hanging service can keep a closed program alive.
//
// Threads: Start, Cancel and the destructor belong to one owner thread; the
// function runs on the watch's thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class DeadlineWatch {
 public:
  DeadlineWatch() = default;
  ~DeadlineWatch() { Cancel(); }
  DeadlineWatch(const DeadlineWatch&) = delete;
  DeadlineWatch& operator=(const DeadlineWatch&) = delete;

  // Arms the watch; a watch already armed keeps its first limit.
  void Start(std::chrono::milliseconds limit, std::function<void()> expired);
  // Disarms the watch and waits for its thread; the function, if it already
  // runs, ends first.
  void Cancel();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool cancelled_ = false;
  std::thread thread_;
};
