/*
 * Keeps running threads in one mutex-guarded list, each paired with a flag that its wrapper sets
 * once the body returns. Spawn sweeps out the flagged ones through TakeEnded before it adds
 * another; JoinAll empties the whole list. Both move members out under the lock and join after
 * releasing it, since a thread being joined may itself need the lock to finish.
 */
#include "download/engine/thread_group.h"

#include <system_error>
#include <utility>

ThreadGroup::~ThreadGroup() {
  JoinAll();
  std::lock_guard<std::mutex> lock(mutex_);
  // Destroying a joinable std::thread terminates the program, so a member that JoinAll had to keep
  // is detached.
  for (Member& member : members_) {
    if (member.thread.joinable()) member.thread.detach();
  }
}

int32_t ThreadGroup::Spawn(EngineThread role, std::function<void()> body) {
  for (Member& member : TakeEnded()) member.thread.join();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // Held across the start, so a new thread that calls IsMember at once waits until it is listed.
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    members_.push_back(Member{start_(role,
                                     [body = std::move(body), ended] {
                                       body();
                                       ended->store(true);
                                     }),
                              ended});
  } catch (const std::system_error&) {
    // The system has no thread to give; the caller ends its work.
    return -1;
  }
  return next_serial_++;
}

std::vector<ThreadGroup::Member> ThreadGroup::TakeEnded() {
  std::vector<Member> ended;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::thread::id self = std::this_thread::get_id();
  for (auto member = members_.begin(); member != members_.end();) {
    if (member->ended->load() && member->thread.get_id() != self) {
      ended.push_back(std::move(*member));
      member = members_.erase(member);
    } else {
      ++member;
    }
  }
  return ended;
}

void ThreadGroup::JoinAll() {
  const std::thread::id self = std::this_thread::get_id();
  std::vector<Member> kept;  // the calling thread, when it is a member
  // Threads being joined may spawn more, so the list is taken again until it comes back empty.
  for (;;) {
    std::vector<Member> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(members_);
    }
    if (batch.empty()) break;
    for (Member& member : batch) {
      if (member.thread.get_id() == self) {
        // Set aside locally: put back at this point, it would keep the loop from ending.
        kept.push_back(std::move(member));
      } else if (member.thread.joinable()) {
        member.thread.join();
      }
    }
  }
  if (kept.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (Member& member : kept) members_.push_back(std::move(member));
}

bool ThreadGroup::IsMember() const {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Member& member : members_) {
    if (member.thread.get_id() == self) return true;
  }
  return false;
}

size_t ThreadGroup::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return members_.size();
}
