#pragma once
// Reading the request logs of test mirrors. nginx mirrors and the fault
// mirror both write one line per finished request:
//   METHOD PATH "RANGE" STATUS BYTES
// A request is logged when its response ends, so a client still stalled on
// a mirror shows up only after it gave up or the mirror stopped, and lines
// follow the order in which responses ended (a client may already have sent
// its next request when the line of the previous one is written).
//
// Threads: free functions without shared state.
#include <cstdint>
#include <string>
#include <vector>

namespace testfarm {

struct RequestRecord {
  std::string method;  // "GET", "HEAD"
  std::string path;    // "/download/<name>", "/flag.php"
  std::string range;   // Range header as sent, "-" when absent
  int status = 0;
  uint64_t body_bytes = 0;
};

// Every well-formed line of the log at `path` (none when it does not exist).
std::vector<RequestRecord> ReadRequestLog(const std::string& path);

// One parsed line; false for a line of another format.
bool ParseRequestLine(const std::string& line, RequestRecord* record);

// Requests with this method and path ("" matches any).
size_t CountRequests(const std::vector<RequestRecord>& records, const std::string& method,
                     const std::string& path);

}  // namespace testfarm
