#pragma once
// Serves one accepted connection of the test mirror: reads one request,
// carries out its plan (body, rate limit, stall, drop, corruption), logs it
// and closes the socket.
//
// Threads: `ServeConnection` runs on the connection's own thread. Everything
// in the context is shared by all connection threads: the planner and the log
// are thread-safe, the file is only read with pread, and `stopping` is polled
// at least every 100 ms, so a server that stops is never held up by a stalled
// or slow client.
#include <atomic>

#include "testing/fault_mirror/mirror_options.h"
#include "testing/fault_mirror/request_log.h"
#include "testing/fault_mirror/response_plan.h"

namespace testmirror {

struct ConnectionContext {
  const MirrorOptions& options;
  ResponsePlanner& planner;
  RequestLog& log;
  int file_fd;
  const std::atomic<bool>& stopping;
};

// Takes ownership of `client_fd` and closes it before returning.
void ServeConnection(int client_fd, ConnectionContext& context);

}  // namespace testmirror
