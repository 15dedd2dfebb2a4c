/*
 * Starts a program with fork and exec, ties it to the thread that created it, and ends it on
 * request or on destruction. The constructor prepares everything the child needs, and ExecChild
 * then sets up signals and descriptors before the new program takes over. ReadLine pulls captured
 * output through a buffer that carries over between calls. Waiting and stopping both go through
 * HasExited, which records the exit once, so a process id that was already reaped is never
 * signalled.
 */
#include "testing/farm/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace testfarm {
namespace {

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(pid_t parent, char* const* argv, const char* output_path, int stdout_pipe) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that ended before the prctl call sends no death signal, but the child then has a new
  // parent, so the changed id reveals it.
  if (getppid() != parent) _exit(127);  // the parent died before prctl took hold
  // Dispositions and the mask are inherited through exec: a test runner that
  // blocks or ignores SIGTERM must not make its servers unstoppable.
  sigset_t all;
  sigemptyset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  for (int number : {SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGHUP}) signal(number, SIG_DFL);
  int output = open(output_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (output < 0) _exit(127);
  // dup2 copies do not inherit close-on-exec, so the standard streams survive exec although the
  // pipe was opened with O_CLOEXEC. This must come before the originals are closed below.
  dup2(stdout_pipe >= 0 ? stdout_pipe : output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  int null_input = open("/dev/null", O_RDONLY);
  if (null_input >= 0) dup2(null_input, STDIN_FILENO);
  // The test process holds sockets and files of its own; a server must not
  // keep them open after the test closed them.
  close_range(3, ~0U, 0);
  execv(argv[0], argv);
  // Reached only if exec failed. _exit skips the exit handlers and stdio buffers copied from the
  // parent, which sees exit code 127 rather than an exception.
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const Launch& launch) {
  if (launch.argv.empty()) throw std::runtime_error("ChildProcess: empty argv");
  std::vector<char*> argv;
  // The pointers refer to strings in launch, which outlives the fork. Building the array here
  // spares the child any allocation.
  for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::string output_path = launch.output_path.empty() ? "/dev/null" : launch.output_path;

  int pipe_fds[2] = {-1, -1};
  if (launch.capture_stdout && pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) ExecChild(parent, argv.data(), output_path.c_str(), pipe_fds[1]);
  if (launch.capture_stdout) {
    // While the parent held this write end, the pipe would never report end of output after the
    // child exits.
    close(pipe_fds[1]);
    stdout_fd_ = pipe_fds[0];
  }
}

ChildProcess::~ChildProcess() {
  Stop(SIGTERM, std::chrono::seconds(5));
  if (stdout_fd_ >= 0) close(stdout_fd_);
}

bool ChildProcess::ReadLine(std::string* line, std::chrono::milliseconds timeout) {
  if (stdout_fd_ < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    size_t newline = pending_.find('\n');
    // With "one\ntw" buffered, this returns "one" and keeps "tw" for the next call.
    if (newline != std::string::npos) {
      *line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{stdout_fd_, POLLIN, 0};
    // Both a time-out and an interrupted poll loop back, where the deadline check decides.
    if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    ssize_t got = read(stdout_fd_, buffer, sizeof(buffer));
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

bool ChildProcess::HasExited() {
  if (reaped_) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = status;
  }
  return reaped_;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!HasExited()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void ChildProcess::Stop(int signal_number, std::chrono::milliseconds grace) {
  // Once the child is reaped its id may belong to another process, so nothing may be signalled.
  if (pid_ <= 0 || HasExited()) return;
  kill(pid_, signal_number);
  if (WaitForExit(grace)) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // SIGKILL cannot be caught or ignored, so this wait needs no deadline.
  if (waitpid(pid_, &status, 0) == pid_) status_ = status;
  reaped_ = true;
}

}  // namespace testfarm
