/*
 * Fetches a mirror's capacity page with libcurl and turns its body into a yes or no.
 * AskNetworkNotFull settles CDN URLs and URLs without a host before any request, then tries https
 * and, unless that said yes, http. Each attempt leaves one log line in the answer;
 * GetNetworkNotFull writes those lines at once, while other callers can hold them back.
 */
#include "download/mirrors/mirror_requests.h"

#include <algorithm>

#include "common/log/ilog.h"
#include "download/transfer/curl_handle.h"

namespace {

// libcurl aborts a transfer when its write callback returns fewer bytes than it was handed, so the
// full count is reported even when the tail is dropped. With 1000 bytes kept and 100 arriving, 24
// are appended and 100 returned.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (body->size() < kStatusPageBodyLimit) body->append(data, std::min(bytes, kStatusPageBodyLimit - body->size()));
  return bytes;
}

bool AskStatusPage(const std::string& scheme, const std::string& host, const MirrorRequestLimits& limits,
                   const std::atomic<bool>* stop, std::vector<std::string>* log_lines) {
  const std::string body = FetchStatusPage(scheme + host + kStatusPagePath, limits, stop);
  // As a printf "%s" would, the body ends at its first NUL.
  log_lines->push_back("Download : GetNetworkNotFull IP(" + host + "), Result(" + body.c_str() + ").\n");
  return StatusBodyMeansNotFull(body);
}

}  // namespace

std::string FetchStatusPage(const std::string& page_url, const MirrorRequestLimits& limits,
                            const std::atomic<bool>* stop) {
  EnsureCurlReady();
  CurlEasy handle{curl_easy_init()};
  if (!handle) return kStatusPageFailedBody;
  std::string body;
  ApplyProbeOptions(handle.get(), page_url, limits, stop);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
  // An empty proxy text turns off every proxy, those of the environment too.
  curl_easy_setopt(handle.get(), CURLOPT_PROXY, "");
  // Whatever part of the body arrived before a failure is dropped, so a half-read page starting
  // with "1" cannot pass as capacity left.
  if (curl_easy_perform(handle.get()) != CURLE_OK) return kStatusPageFailedBody;
  return body;
}

bool StatusBodyMeansNotFull(const std::string& body) { return body.size() >= 2 && body[0] == '1'; }

NetworkNotFullAnswer AskNetworkNotFull(const std::string& url, const CdnIdentity& cdn,
                                       const MirrorRequestLimits& limits, const std::atomic<bool>* stop) {
  NetworkNotFullAnswer answer;
  if (IsCdnUrl(url, cdn)) {
    answer.not_full = true;
    return answer;
  }
  const std::string host = UrlHost(url);
  if (host.empty()) return answer;
  // A failed https request also leads to the http one, because its "error" body does not start
  // with "1".
  answer.not_full = AskStatusPage("https://", host, limits, stop, &answer.log_lines) ||
                    AskStatusPage("http://", host, limits, stop, &answer.log_lines);
  return answer;
}

bool GetNetworkNotFull(const std::string& url, const CdnIdentity& cdn, const MirrorRequestLimits& limits,
                       const std::atomic<bool>* stop) {
  const NetworkNotFullAnswer answer = AskNetworkNotFull(url, cdn, limits, stop);
  for (const std::string& line : answer.log_lines) ILog::Instance().Write(line.c_str());
  return answer.not_full;
}
