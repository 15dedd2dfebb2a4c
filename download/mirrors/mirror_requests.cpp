#include "download/mirrors/mirror_requests.h"

#include <algorithm>
#include <memory>

#include "common/log/ilog.h"

namespace {

struct OwnedCurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using OwnedCurl = std::unique_ptr<CURL, OwnedCurlDeleter>;

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (body->size() < kStatusPageBodyLimit) body->append(data, std::min(bytes, kStatusPageBodyLimit - body->size()));
  return bytes;
}

// Aborts the request as soon as the caller wants to stop.
int AbortWhenStopped(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* stop = static_cast<const std::atomic<bool>*>(user);
  return stop != nullptr && stop->load() ? 1 : 0;
}

// Options both probes share: signals off (the handle runs on an engine
// thread), bounded connect and total time, verified TLS, and the stop check.
void SetCommonOptions(CURL* handle, const std::string& url, const MirrorRequestLimits& limits,
                      const std::atomic<bool>* stop) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_s);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.total_timeout_s);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopped);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
}

bool AskStatusPage(const std::string& scheme, const std::string& host, const MirrorRequestLimits& limits,
                   const std::atomic<bool>* stop) {
  const std::string body = FetchStatusPage(scheme + host + kStatusPagePath, limits, stop);
  LogPrintf("Download : GetNetworkNotFull IP(%s), Result(%s).\n", host.c_str(), body.c_str());
  return StatusBodyMeansNotFull(body);
}

}  // namespace

int64_t QueryRemoteSize(const std::string& url, const MirrorRequestLimits& limits, const CurlRequestHook& connection,
                        const std::atomic<bool>* stop) {
  int64_t size = -1;
  CURLcode code = CURLE_FAILED_INIT;
  if (OwnedCurl handle{curl_easy_init()}) {
    SetCommonOptions(handle.get(), url, limits, stop);
    curl_easy_setopt(handle.get(), CURLOPT_HEADER, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, kSizeQueryUserAgent);
    curl_easy_setopt(handle.get(), CURLOPT_FOLLOWLOCATION, 1L);
    if (connection) connection(handle.get());
    code = curl_easy_perform(handle.get());
    curl_off_t length = -1;
    if (code == CURLE_OK && curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
      size = length < 0 ? -1 : static_cast<int64_t>(length);
    }
  }
  LogPrintf("Download_GetDownloadFileLenth : result(%d), url_err(%d).\n", static_cast<int>(size),
            static_cast<int>(code));
  return size;
}

std::string FetchStatusPage(const std::string& page_url, const MirrorRequestLimits& limits,
                            const std::atomic<bool>* stop) {
  OwnedCurl handle{curl_easy_init()};
  if (!handle) return kStatusPageFailedBody;
  std::string body;
  SetCommonOptions(handle.get(), page_url, limits, stop);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
  // An empty proxy text turns off every proxy, those of the environment too.
  curl_easy_setopt(handle.get(), CURLOPT_PROXY, "");
  if (curl_easy_perform(handle.get()) != CURLE_OK) return kStatusPageFailedBody;
  return body;
}

bool StatusBodyMeansNotFull(const std::string& body) { return body.size() >= 2 && body[0] == '1'; }

bool GetNetworkNotFull(const std::string& url, const CdnIdentity& cdn, const MirrorRequestLimits& limits,
                       const std::atomic<bool>* stop) {
  if (IsCdnUrl(url, cdn)) return true;
  const std::string host = UrlHost(url);
  if (host.empty()) return false;
  if (AskStatusPage("https://", host, limits, stop)) return true;
  return AskStatusPage("http://", host, limits, stop);
}
