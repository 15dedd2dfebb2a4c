#pragma once
// Named mutexes for work that must never overlap, such as the writes to the
// package file and its completion check ("Download_File").
//
// On Windows a NamedMutex is a system mutex (CreateMutexW, initially not
// owned), so every process that opens the same name shares it. On other
// systems the name is PROCESS-LOCAL: a process-wide table maps each name to
// one recursive mutex, which serialises the threads of this process only.
//
// Both forms are recursive like a Windows mutex: the thread that holds it may
// take it again and must release it as many times. A mutex abandoned by a
// thread that ended while holding it counts as taken by the next waiter.
//
// Every wait is bounded. The name is known to every program of the session,
// so a program that takes the mutex and keeps it would otherwise stall each
// waiter for good. Once a wait has run out, the next waits on the same object
// last at most kStalledMutexWait until one of them succeeds: the work the
// first wait guarded has failed by then, and what follows only tidies up.
//
// Threads: a NamedMutex may be shared by any threads (Lock/Unlock are
// thread-safe). An AutoMutex belongs to the thread that made it and must end
// on that thread. Neither is copyable.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// The one mutex name the program uses.
inline constexpr const wchar_t* kDownloadFileMutexName = L"Download_File";

// Longer than any hold of the program's own (the hash pass over a large
// package holds the mutex for a few seconds), short enough that a user sees
// the download fail instead of a window that waits for ever.
inline constexpr std::chrono::milliseconds kDefaultMutexWait{60000};
inline constexpr std::chrono::milliseconds kStalledMutexWait{1000};

class NamedMutex {
 public:
  // Creates the mutex or opens the existing one of that name. On failure the
  // object is invalid and Lock() does nothing and answers kFailed. Each wait
  // of Lock() lasts at most `wait_limit`.
  explicit NamedMutex(const std::wstring& name, std::chrono::milliseconds wait_limit = kDefaultMutexWait);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool valid() const;

  enum class Wait { kTaken, kTimedOut, kFailed };
  // Waits at most the wait limit (kStalledMutexWait after a wait on this
  // object that ran out); kTaken when the mutex is now held by this thread,
  // kFailed when the mutex is invalid or cannot be waited for.
  Wait Lock();
  void Unlock();

  // A number identifying the system object, for log lines only (the Windows
  // handle value; 0 when invalid).
  intptr_t LogId() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Holds a named mutex from construction until the end of its scope.
class AutoMutex {
 public:
  // Takes a mutex that its owner keeps open (the engine's file mutex).
  explicit AutoMutex(NamedMutex& mutex);
  // Opens the named mutex for just this hold.
  explicit AutoMutex(const std::wstring& name);
  ~AutoMutex();
  AutoMutex(const AutoMutex&) = delete;
  AutoMutex& operator=(const AutoMutex&) = delete;

  // False when the mutex could not be created or waited for; the guarded
  // work then runs unserialised, and the caller may log that. False too when
  // the wait ran out (timed_out()): the guarded work must not run then.
  bool held() const { return wait_ == NamedMutex::Wait::kTaken; }
  bool timed_out() const { return wait_ == NamedMutex::Wait::kTimedOut; }

 private:
  std::unique_ptr<NamedMutex> own_;  // set only by the by-name form
  NamedMutex& mutex_;
  NamedMutex::Wait wait_;
};
