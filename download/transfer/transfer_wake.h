#pragma once
// Ends a worker's wait for data early. The dispatcher lowers a range's end
// or stops it from another thread; the worker looks at its range only
// between waits, so without a wake it would see the change when data next
// arrives or its wait runs out.
//
// Threads: the worker arms it for as long as its wait can be woken and
// disarms it before the means of that wake (libcurl's multi handle) goes
// away; any thread may call Wake. Wake runs under the same mutex as Arm and
// Disarm, so it never reaches a handle that is gone.
#include <functional>
#include <mutex>
#include <utility>

class TransferWake {
 public:
  void Arm(std::function<void()> wake);
  void Disarm();
  // Does nothing while disarmed.
  void Wake();

 private:
  std::mutex mutex_;
  std::function<void()> wake_;
};

// Arms a wake for its own lifetime.
class ArmedWake {
 public:
  ArmedWake(TransferWake& wake, std::function<void()> how) : wake_(wake) { wake_.Arm(std::move(how)); }
  ~ArmedWake() { wake_.Disarm(); }
  ArmedWake(const ArmedWake&) = delete;
  ArmedWake& operator=(const ArmedWake&) = delete;

 private:
  TransferWake& wake_;
};
