/*
 * Asks a server for a file's length and returns it with libcurl's result code. ApplyProbeOptions
 * sets what probe requests share, QueryRemoteSize adds what makes this one a size query, and the
 * caller's hook comes last. GetDownloadFileLenth then logs the answer and keeps only the size.
 */
#include "download/transfer/size_query.h"

#include "common/log/ilog.h"
#include "download/transfer/curl_handle.h"

namespace {

// CURLOPT_HEADER sends the reply's headers here as well. Claiming every byte keeps libcurl from
// ending the transfer with a write error, and having a callback keeps them off stdout.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

void ApplyProbeOptions(CURL* handle, const std::string& url, const RequestLimits& limits,
                       const std::atomic<bool>* stop) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_s);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.total_timeout_s);
  ApplySecureTransport(handle, url);
  // libcurl calls the progress function, and so looks at `stop`, only while NOPROGRESS is 0.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopped);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
}

CurlRequestHook ConnectionHook(const ProxySettings& proxy, const std::string& trusted_ca_file) {
  // Captured by copy, so the hook may outlive both arguments.
  return [proxy, trusted_ca_file](CURL* handle) {
    ApplyProxy(handle, proxy);
    ApplyTrustedCa(handle, trusted_ca_file);
  };
}

SizeQueryAnswer QueryRemoteSize(const std::string& url, const RequestLimits& limits,
                                const CurlRequestHook& connection, const std::atomic<bool>* stop) {
  EnsureCurlReady();
  SizeQueryAnswer answer;
  // Stays the result when no handle could be made, so that case reports an error with size -1.
  CURLcode code = CURLE_FAILED_INIT;
  if (CurlEasy handle{curl_easy_init()}) {
    CURL* h = handle.get();
    ApplyProbeOptions(h, url, limits, stop);
    curl_easy_setopt(h, CURLOPT_HEADER, 1L);
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kMetaUserAgent);
    FollowRedirectsFrom(h, url);
    // An error page's length is not the file's size.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    // An empty std::function throws when called, hence the test.
    if (connection) connection(h);
    code = curl_easy_perform(h);
    curl_off_t length = -1;
    if (code == CURLE_OK && curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
      // libcurl reports -1 when there was no Content-Length; a length of 0 is a real answer and
      // stays 0.
      answer.size = length < 0 ? -1 : static_cast<int64_t>(length);
    }
  }
  answer.curl_code = static_cast<int32_t>(code);
  return answer;
}

std::string SizeQueryLogLine(const SizeQueryAnswer& answer) {
  // The size is logged as a 32-bit number, as it always was.
  return "Download_GetDownloadFileLenth : result(" + std::to_string(static_cast<int>(answer.size)) + "), url_err(" +
         std::to_string(answer.curl_code) + ").\n";
}

int64_t GetDownloadFileLenth(const std::string& url, const RequestLimits& limits, const CurlRequestHook& connection,
                             const std::atomic<bool>* stop) {
  const SizeQueryAnswer answer = QueryRemoteSize(url, limits, connection, stop);
  ILog::Instance().Write(SizeQueryLogLine(answer).c_str());
  return answer.size;
}
