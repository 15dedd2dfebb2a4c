#pragma once
// A plain libcurl client for checking what the test servers send. One
// blocking request per call; safe from any thread (no shared state besides
// curl's global init, done once).
#include <curl/curl.h>

#include <string>
#include <utility>
#include <vector>

namespace testfarm_test {

struct FetchRequest {
  FetchRequest(std::string url_, std::string range_ = "", bool head_ = false)
      : url(std::move(url_)), range(std::move(range_)), head(head_) {}

  std::string url;
  std::string range;  // libcurl range text ("0-99", "100-", "-10"); empty: none
  bool head = false;
  long low_speed_seconds = 0;  // with a limit of 1 byte/s; 0: off
  long timeout_ms = 20000;     // whole request bound
  long connect_timeout_ms = 3000;
};

struct FetchResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  // Body bytes per delivery from libcurl, in order: one entry per read that
  // found data, so pieces a server sent apart in time stay apart.
  std::vector<size_t> pieces;
  curl_off_t content_length = -1;  // from the headers; -1 when absent
  std::string content_range;       // "bytes a-b/size", "" when absent
};

FetchResult Fetch(const FetchRequest& request);

// "http://<host>/flag.php"
std::string StatusPageUrl(const std::string& host);

}  // namespace testfarm_test
