#pragma once
// The threads of one engine (the manifest thread, the dispatcher, one worker
// per range): started from any engine thread, joined as they finish and all
// joined by the engine's owner before the engine goes away.
//
// Threads: every method may be called from any thread. Spawn first joins the
// threads that have finished, so the number of live threads stays bounded
// by the work running, whatever the number of hand-overs. JoinAll keeps
// joining until no thread is left, except the calling thread when it is one
// of the group's own: that one stays in the group and is joined by a later
// JoinAll (or Spawn) from another thread, once it has ended.
//
// Threads are started through the ThreadStart given at construction; a start
// the system refuses (std::system_error) is reported, never thrown.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "download/engine/thread_start.h"

class ThreadGroup {
 public:
  explicit ThreadGroup(ThreadStart start = StartSystemThread) : start_(std::move(start)) {}
  // Joins every thread. Must not run on one of the group's threads; if it
  // does, that thread is detached rather than left joinable.
  ~ThreadGroup();
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  // Starts `body` on a new thread as `role`; returns its serial number (for
  // log lines), or -1 when the system could not start a thread.
  int32_t Spawn(EngineThread role, std::function<void()> body);
  void JoinAll();
  // Whether the calling thread is one of the group's.
  bool IsMember() const;
  // Threads not joined yet (running, or ended and waiting for their join).
  size_t Size() const;
  bool Empty() const { return Size() == 0; }

 private:
  struct Member {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  // Takes the members that have ended out of the group (joined by the caller
  // without the lock held).
  std::vector<Member> TakeEnded();

  const ThreadStart start_;
  mutable std::mutex mutex_;
  std::vector<Member> members_;
  int32_t next_serial_ = 1;
};
