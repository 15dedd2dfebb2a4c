#include "download/mirrors/mirror_requests.h"

#include <algorithm>

#include "common/log/ilog.h"
#include "download/transfer/curl_handle.h"

namespace {

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (body->size() < kStatusPageBodyLimit) body->append(data, std::min(bytes, kStatusPageBodyLimit - body->size()));
  return bytes;
}

bool AskStatusPage(const std::string& scheme, const std::string& host, const MirrorRequestLimits& limits,
                   const std::atomic<bool>* stop) {
  const std::string body = FetchStatusPage(scheme + host + kStatusPagePath, limits, stop);
  LogPrintf("Download : GetNetworkNotFull IP(%s), Result(%s).\n", host.c_str(), body.c_str());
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
