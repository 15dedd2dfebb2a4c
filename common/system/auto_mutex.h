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
// Threads: a NamedMutex may be shared by any threads (Lock/Unlock are
// thread-safe). An AutoMutex belongs to the thread that made it and must end
// on that thread. Neither is copyable.
#include <cstdint>
#include <memory>
#include <string>

// The one mutex name the program uses.
inline constexpr const wchar_t* kDownloadFileMutexName = L"Download_File";

class NamedMutex {
 public:
  // Creates the mutex or opens the existing one of that name. On failure the
  // object is invalid and Lock() does nothing and answers false.
  explicit NamedMutex(const std::wstring& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool valid() const;

  // Waits without time limit; true when the mutex is now held by this thread.
  bool Lock();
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

  // False only when the mutex could not be created or waited for; the
  // guarded work then runs unserialised, and the caller may log that.
  bool held() const { return held_; }

 private:
  std::unique_ptr<NamedMutex> own_;  // set only by the by-name form
  NamedMutex& mutex_;
  bool held_;
};
