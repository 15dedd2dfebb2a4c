#include "download/transfer/size_query.h"

#include "common/log/ilog.h"
#include "download/transfer/curl_handle.h"

namespace {

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

uint64_t GetDownloadFileLenth(const std::string& url, const ProxySettings& proxy, long timeout_seconds) {
  EnsureCurlReady();
  CurlEasy handle(curl_easy_init());
  if (!handle) return UINT64_MAX;
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HEADER, 1L);
  curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &DiscardBody);
  curl_easy_setopt(h, CURLOPT_USERAGENT, kMetaUserAgent);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kSizeQueryConnectTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout_seconds);
  // An error page's length is not the file's size.
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  RequireVerifiedPeer(h);
  ApplyProxy(h, proxy);

  const CURLcode result = curl_easy_perform(h);
  curl_off_t length = -1;
  if (result != CURLE_OK || curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
    length = -1;
  }
  LogPrintf("Download_GetDownloadFileLenth : result(%d), url_err(%d).\n", static_cast<int>(length),
            static_cast<int>(result));
  return length < 0 ? UINT64_MAX : static_cast<uint64_t>(length);
}
