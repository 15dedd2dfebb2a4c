// norvik-test-mirror: a fault-injecting HTTP mirror for the engine's tests.
// See MirrorUsage() for the flags and testing/README.md for how tests use it.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/fault_mirror/mirror_options.h"
#include "testing/fault_mirror/mirror_server.h"

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

// A handler may interrupt any code, so it only sets a flag; the server's Run loop polls it through
// the lambda in main.
void OnStopSignal(int) { g_stop_signal = 1; }

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // Writing to a socket the client has closed would otherwise kill the process; now the write
  // fails with an error instead.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  testmirror::MirrorOptions options;
  std::string error;
  if (!testmirror::ParseMirrorOptions(args, &options, &error)) {
    std::fprintf(stderr, "norvik-test-mirror: %s\n", error.c_str());
    return 2;
  }
  InstallSignalHandlers();
  testmirror::MirrorServer server(options);
  if (!server.Open(&error)) {
    std::fprintf(stderr, "norvik-test-mirror: %s\n", error.c_str());
    return 1;
  }
  // Open has bound the socket by now, so the port is the real one. Piped stdout is block-buffered,
  // and without the flush a waiting parent would not see the line.
  std::printf("READY %s\n", server.BoundAddress().c_str());
  std::fflush(stdout);
  server.Run([] { return g_stop_signal != 0; });
  return 0;
}
