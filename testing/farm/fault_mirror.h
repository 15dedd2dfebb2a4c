#pragma once
// norvik-test-mirror started by a test: a mirror that fails in chosen ways
// (refuses, stalls, drops after N bytes, corrupts a chunk, ignores Range,
// reports a wrong size, says it is full) while otherwise answering like the
// nginx mirrors. See testing/README.md for what each option does.
//
// The constructor returns once the server printed its READY line (throws
// std::runtime_error with the server's output otherwise); the destructor
// stops it (SIGTERM, then SIGKILL). A server is also bounded by its own
// lifetime (options.lifetime_seconds) and dies with the thread that started
// it.
//
// Threads: one owner thread, which must outlive the mirror. Requests() may
// be called while the mirror runs.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "testing/fault_mirror/mirror_options.h"
#include "testing/farm/request_record.h"

namespace testfarm {

class ChildProcess;
class ScratchDir;

// Typed flags of norvik-test-mirror. Set address, file_path and the faults;
// name defaults to the file's base name, log_path to a file the fixture reads.
using FaultMirrorOptions = testmirror::MirrorOptions;
using testmirror::RequestKind;
using testmirror::StallMode;

class FaultMirror {
 public:
  explicit FaultMirror(FaultMirrorOptions options);
  ~FaultMirror();
  FaultMirror(const FaultMirror&) = delete;
  FaultMirror& operator=(const FaultMirror&) = delete;

  // The program started: $NORVIK_TEST_MIRROR, else the one built with this
  // fixture.
  static std::string ProgramPath();

  const std::string& Host() const { return options_.address; }
  int Port() const { return port_; }
  // "http://<address>/download/<name>" (":<port>" only when not 80).
  std::string Url() const;
  pid_t Pid() const;
  // Requests finished so far (a stalled one appears once it ends).
  std::vector<RequestRecord> Requests() const;
  const FaultMirrorOptions& Options() const { return options_; }

  // Waits up to `timeout` for the server to end by itself (its lifetime).
  bool WaitForExit(std::chrono::milliseconds timeout);
  // Stops the server; idempotent.
  void Stop();

 private:
  [[noreturn]] void FailStart(const std::string& reason);

  FaultMirrorOptions options_;
  int port_ = 0;
  std::unique_ptr<ScratchDir> scratch_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace testfarm
