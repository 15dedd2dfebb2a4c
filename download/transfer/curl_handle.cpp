/*
 * Sets the options that decide which servers a transfer accepts and where redirects may lead it;
 * both functions that limit redirects ask RedirectProtocolsFor, so with the same start URL their
 * order does not matter.
 */
#include "download/transfer/curl_handle.h"

#include <atomic>
#include <cctype>
#include <mutex>

void EnsureCurlReady() {
  // Callers that arrive during the first call wait for it, so none returns before the
  // initialisation has run.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

void RequireVerifiedPeer(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
}

const char* RedirectProtocolsFor(const std::string& start_url) {
  static const char kHttps[] = "https://";
  const size_t length = sizeof(kHttps) - 1;
  if (start_url.size() < length) return "http,https";
  for (size_t i = 0; i < length; ++i) {
    // The cast keeps a byte above 127 from reaching tolower as a negative value, which is
    // undefined.
    if (std::tolower(static_cast<unsigned char>(start_url[i])) != kHttps[i]) return "http,https";
  }
  return "https";
}

void ApplySecureTransport(CURL* handle, const std::string& start_url) {
  RequireVerifiedPeer(handle);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(start_url));
}

void FollowRedirectsFrom(CURL* handle, const std::string& start_url) {
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(start_url));
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
}

void ApplyTrustedCa(CURL* handle, const std::string& ca_file) {
  if (!ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, ca_file.c_str());
}

int AbortWhenStopped(void* stop_flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* stop = static_cast<const std::atomic<bool>*>(stop_flag);
  // Any result but 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
  return stop != nullptr && stop->load() ? 1 : 0;
}
