#pragma once
// Collecting a response body into memory, never past a limit: the web API
// client, the reports and the token service read their answers this way.
// An answer longer than its limit aborts its transfer at the first block
// past the limit (libcurl ends it with CURLE_WRITE_ERROR), so a server that
// sends without end costs at most the limit in memory and ends at once.
//
// Threads: the handle's thread.
#include <curl/curl.h>

#include <cstddef>
#include <string>

// The JSON answers of the statistics endpoint, the user-profile service and
// the web API are a few hundred bytes; 1 MiB leaves room for any real one.
constexpr size_t kJsonAnswerLimit = 1u << 20;

struct ResponseBody {
  explicit ResponseBody(size_t limit_bytes = kJsonAnswerLimit) : limit(limit_bytes) {}

  std::string text;
  size_t limit;
  // Set when the answer went past `limit`: the transfer was aborted and
  // `text` holds only what came before.
  bool too_long = false;

  void Clear() {
    text.clear();
    too_long = false;
  }
};

// Sets the write callback of `handle` to append to `body->text` up to
// `body->limit`; `body` must outlive the transfer.
void CollectBodyInto(CURL* handle, ResponseBody* body);
