#pragma once
// The worker threads of one engine: started from any engine thread, all
// joined by the engine's owner before the engine goes away.
//
// Threads: Spawn may be called from any thread, also while JoinAll runs (a
// worker that starts a repair); JoinAll keeps joining until no thread is
// left and must not be called from one of the group's own threads.
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ThreadGroup {
 public:
  ThreadGroup() = default;
  ~ThreadGroup() { JoinAll(); }
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  // Starts `body` on a new thread; returns its serial number (for log lines),
  // or -1 when the system could not start a thread.
  int32_t Spawn(std::function<void()> body);
  void JoinAll();
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::thread> threads_;
  int32_t next_serial_ = 1;
};
