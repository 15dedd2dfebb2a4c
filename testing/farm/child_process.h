#pragma once
// A server process started by a test fixture, bound to the fixture's life.
//
// The child is asked to die with its parent (PR_SET_PDEATHSIG, SIGTERM), so
// a crashing or killed test leaves no server behind. The kernel sends that
// signal when the *thread* that started the child ends: create fixtures on a
// thread that outlives them (the test's own thread does).
//
// Threads: one owner thread; no method may be called concurrently.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testfarm {

class ChildProcess {
 public:
  struct Launch {
    std::vector<std::string> argv;  // argv[0] is the program path
    std::string output_path;       // stdout and stderr (appended); "/dev/null" when empty
    bool capture_stdout = false;   // stdout goes to a pipe read with ReadLine
  };

  // Starts the child; throws std::runtime_error when it cannot.
  explicit ChildProcess(const Launch& launch);
  // Stops the child (SIGTERM, then SIGKILL after the grace time).
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Reads one line from the captured stdout, waiting at most `timeout`.
  // False on time-out, end of output or when stdout is not captured.
  bool ReadLine(std::string* line, std::chrono::milliseconds timeout);

  // True once the child has ended (reaps it); never blocks.
  bool HasExited();
  // Waits up to `timeout` for the child to end by itself.
  bool WaitForExit(std::chrono::milliseconds timeout);
  // Raw wait status once ended (see waitpid), -1 before.
  int ExitStatus() const { return status_; }

  // Sends `signal_number`, waits up to `grace`, then kills. Idempotent.
  void Stop(int signal_number, std::chrono::milliseconds grace);

 private:
  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  bool reaped_ = false;
  int status_ = -1;
  std::string pending_;  // stdout read past the last returned line
};

}  // namespace testfarm
