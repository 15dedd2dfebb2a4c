#pragma once
// Faults a test deployment lets its tests put into the install flow: steps
// that no test can make fail from outside the program, because the system
// or the engine decides them. A test of the refused elevation prompt cannot
// press "No" on a prompt that wine never shows, and an engine that cannot be
// made is not something a test can cause.
//
// The faults come from the environment variable the deployment names
// (Deployment::fault_variable). A shipped deployment names none, so no
// environment, file or setting steers a shipped program here; only the demo
// deployment of the tests and the demonstration run names one.
//
// Text: faults separated by commas, each used once, in order of its kind:
//   engine             the next engine cannot be created
//   elevation:<error>  the next elevated start fails with that system error
//                      (1223: the user refused the prompt) without asking
//                      the system
// A malformed entry is ignored.
//
// Threads: any thread; the faults of one kind are taken in order.
#include <deque>
#include <mutex>
#include <optional>
#include <string>

class InjectedFaults {
 public:
  InjectedFaults() = default;
  explicit InjectedFaults(const std::string& text);

  // True when the next engine creation is to fail (once per "engine").
  bool TakeEngineFailure();
  // The system error the next elevated start is to report instead of
  // starting; nothing when it starts for real.
  std::optional<unsigned long> TakeElevationError();

 private:
  std::mutex mutex_;
  int engine_failures_ = 0;
  std::deque<unsigned long> elevation_errors_;
};

// This run's faults: read once, on first use, from the environment variable
// of the linked deployment; none when it names no variable.
InjectedFaults& RunFaults();
