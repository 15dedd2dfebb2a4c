#pragma once
// A mirror writes its request log line when the response has ended on its
// side, which may be just after the client already has the whole answer: a
// count read right after a request can miss it. Wait (bounded) for the count.
#include <chrono>
#include <string>
#include <thread>

#include "testing/farm/request_record.h"

// Polls `requests()` (a fixture's Requests) until `method path` was logged
// `expected` times, for at most about two seconds; returns the last count.
template <typename RequestsFn>
size_t WaitForRequestCount(RequestsFn requests, const std::string& method, const std::string& path,
                           size_t expected) {
  size_t count = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    count = testfarm::CountRequests(requests(), method, path);
    if (count >= expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return count;
}
