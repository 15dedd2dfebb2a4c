#pragma once
// The test mirror's request log: one line per finished request,
//   METHOD PATH "RANGE" STATUS BYTES
// (RANGE is the Range header as sent, "-" when absent; BYTES counts body
// bytes sent). nginx mirrors of the test farm write the same format, so a test
// counts requests per mirror the same way whichever server it started.
//
// Threads: `Record` may be called from any thread; lines never interleave and
// each is flushed at once, so a reader sees every finished request.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace testmirror {

class RequestLog {
 public:
  // An empty path disables the log. False (with `error`) when the file
  // cannot be opened for appending.
  bool Open(const std::string& path, std::string* error);
  ~RequestLog();

  void Record(const std::string& method, const std::string& path, const std::string& range, int status,
              uint64_t body_bytes);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

}  // namespace testmirror
