/*
 * Performs one HTTP request through a fresh libcurl handle and gathers everything the tests
 * compare into a FetchResult. While curl_easy_perform blocks, the two callbacks fill the body, the
 * piece sizes and the Content-Range value; status and length are read from the handle afterwards.
 * A transport error is returned in the result's code beside whatever had arrived by then, so
 * callers must check it themselves.
 */
#include "tests/testing/http_fetch.h"

#include <cctype>
#include <memory>
#include <mutex>

namespace testfarm_test {
namespace {

// Returning anything but the full byte count would make libcurl abort the transfer with a write
// error.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  FetchResult* result = static_cast<FetchResult*>(user);
  result->body.append(data, size * count);
  result->pieces.push_back(size * count);
  return size * count;
}

// Runs once per header line, including the status line. The data is not null-terminated, so it is
// copied by length; the name is compared in lower case because header names ignore case.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  std::string line(data, size * count);
  const std::string name = "content-range:";
  if (line.size() > name.size()) {
    std::string lower = line.substr(0, name.size());
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == name) {
      std::string value = line.substr(name.size());
      size_t begin = value.find_first_not_of(' ');
      size_t end = value.find_last_not_of(" \r\n");
      *static_cast<std::string*>(user) = begin == std::string::npos ? "" : value.substr(begin, end - begin + 1);
    }
  }
  return size * count;
}

}  // namespace

FetchResult Fetch(const FetchRequest& request) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  FetchResult result;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for timeouts, which would be unsafe with requests on several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROXY, "");  // loopback only, whatever the environment says
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &result);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &result.content_range);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.connect_timeout_ms);
  if (!request.range.empty()) curl_easy_setopt(handle, CURLOPT_RANGE, request.range.c_str());
  if (request.head) curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  if (request.low_speed_seconds > 0) {
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, request.low_speed_seconds);
  }
  result.code = curl_easy_perform(handle);
  // Read even after a failure: a download cut short still reports its 206, and a refused connect
  // reports 0.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
  curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &result.content_length);
  return result;
}

std::string StatusPageUrl(const std::string& host) { return "http://" + host + "/flag.php"; }

}  // namespace testfarm_test
