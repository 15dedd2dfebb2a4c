// norvik-test-services: the statistics endpoint, the user-profile service
// and a regional web API server for the reporting tests and the
// demonstration run. See service_options.h for the flags and
// testing/README.md for how tests use it.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/report_services/service_options.h"
#include "testing/report_services/service_server.h"

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

void OnStopSignal(int) { g_stop_signal = 1; }

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  testservices::ServiceOptions options;
  std::string error;
  if (!testservices::ParseServiceOptions(args, &options, &error)) {
    std::fprintf(stderr, "norvik-test-services: %s\n", error.c_str());
    return 2;
  }
  InstallSignalHandlers();
  testservices::ServiceServer server(options);
  if (!server.Open(&error)) {
    std::fprintf(stderr, "norvik-test-services: %s\n", error.c_str());
    return 1;
  }
  std::printf("READY %s\n", server.BoundAddress().c_str());
  std::fflush(stdout);
  server.Run([] { return g_stop_signal != 0; });
  return 0;
}
