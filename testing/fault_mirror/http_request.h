#pragma once
// The little HTTP/1.1 the test mirror understands: a request head, and a
// single byte range resolved against the package size. Pure functions, safe
// from any thread.
#include <cstdint>
#include <string>

namespace testmirror {

struct HttpRequest {
  std::string method;
  std::string path;   // the request target without its query
  std::string range;  // the Range header value as sent
  bool has_range = false;
};

// Parses a request head (request line and headers, CRLF or LF line ends, up
// to the blank line). False for a head that is not HTTP/1.x.
bool ParseRequestHead(const std::string& head, HttpRequest* request);

enum class RangeKind { Whole, Partial, Unsatisfiable };

struct ResolvedRange {
  RangeKind kind = RangeKind::Whole;
  uint64_t first = 0;
  uint64_t last = 0;  // inclusive; meaningful for Partial
};

// Resolves a Range header against a file of `size` bytes. Like common
// servers: a single "bytes=a-b", "bytes=a-" or "bytes=-n" is served as a
// part (an end past the file is cut to the file); a start at or past the end,
// or a start after the end, is unsatisfiable; anything else (other units,
// several ranges, garbage) is ignored and the whole file is served.
ResolvedRange ResolveRange(const HttpRequest& request, uint64_t size);

}  // namespace testmirror
