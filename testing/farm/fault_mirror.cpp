/*
 * Runs the test mirror as a child process and makes it usable from a test. The constructor fills
 * in missing options, launches the program and blocks until its first output line yields the port.
 * Url and Requests then build on the completed options, and stopping or waiting is passed on to
 * the child process.
 */
#include "testing/farm/fault_mirror.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testing/farm/child_process.h"
#include "testing/farm/nginx_mirror.h"
#include "testing/farm/scratch_dir.h"

namespace testfarm {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(5);
constexpr auto kStopGrace = std::chrono::seconds(5);
constexpr char kReadyPrefix[] = "READY ";

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::string FaultMirror::ProgramPath() {
  const char* configured = std::getenv("NORVIK_TEST_MIRROR");
  // A variable that is set but empty counts as unset.
  return configured && *configured ? configured : NORVIK_TEST_MIRROR_PATH;
}

FaultMirror::FaultMirror(FaultMirrorOptions options) : options_(std::move(options)) {
  scratch_ = std::make_unique<ScratchDir>("fault-mirror");
  // Both defaults must be in place before MirrorArguments runs, because the server and this object
  // have to agree on the log file and the name.
  if (options_.log_path.empty()) options_.log_path = scratch_->File("requests.log");
  if (options_.name.empty()) {
    size_t slash = options_.file_path.rfind('/');
    // "/data/setup.bin" becomes "setup.bin"; a path without a slash is used whole.
    options_.name = slash == std::string::npos ? options_.file_path : options_.file_path.substr(slash + 1);
  }
  ChildProcess::Launch launch;
  launch.argv = {ProgramPath()};
  for (const std::string& arg : testmirror::MirrorArguments(options_)) launch.argv.push_back(arg);
  launch.output_path = scratch_->File("server.err");
  launch.capture_stdout = true;
  process_ = std::make_unique<ChildProcess>(launch);

  std::string line;
  if (!process_->ReadLine(&line, kStartTimeout)) FailStart("no READY line");
  // sizeof counts the terminating NUL, so 1 is taken off to compare just the six visible
  // characters.
  if (line.compare(0, sizeof(kReadyPrefix) - 1, kReadyPrefix) != 0) FailStart("unexpected output '" + line + "'");
  size_t colon = line.rfind(':');
  // The port follows the last colon: a line ending in ":8080" gives 8080. atoi returns 0 when no
  // digits follow, which the next check rejects like a missing colon.
  port_ = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
  if (port_ <= 0) FailStart("unexpected output '" + line + "'");
}

FaultMirror::~FaultMirror() { Stop(); }

void FaultMirror::FailStart(const std::string& reason) {
  // Stopping first lets the server finish its error output before that text is read into the
  // message.
  process_->Stop(SIGTERM, kStopGrace);
  throw std::runtime_error("FaultMirror " + options_.address + ": " + reason + "\n" +
                           ReadAll(scratch_->File("server.err")));
}

std::string FaultMirror::Url() const { return MirrorUrl(options_.address, port_, options_.name); }

pid_t FaultMirror::Pid() const { return process_->Pid(); }

std::vector<RequestRecord> FaultMirror::Requests() const { return ReadRequestLog(options_.log_path); }

bool FaultMirror::WaitForExit(std::chrono::milliseconds timeout) { return process_->WaitForExit(timeout); }

void FaultMirror::Stop() { process_->Stop(SIGTERM, kStopGrace); }

}  // namespace testfarm
