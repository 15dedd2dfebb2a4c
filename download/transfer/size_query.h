#pragma once
// The remote size of a file (`GetDownloadFileLenth`): one HEAD request whose
// Content-Length the mirror check compares with the manifest's size and the
// manifest download route asks before fetching the manifest.
//
// The request has time-outs in seconds, so a mirror that accepts the
// connection and then says nothing costs a few seconds, not the rest of the
// download; a caller's stop flag ends it at once. HTTPS peers and host names
// are verified; plain http:// addresses are unaffected.
//
// Threads: any thread; every call makes its own libcurl handle and blocks
// until the request ends, its time-out passes, or `stop` is set.
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "download/transfer/proxy_settings.h"

// Time-outs of one probe request, in seconds. The defaults are the mirror
// check's: it asks ten mirrors one after the other.
struct RequestLimits {
  long connect_timeout_s = 5;
  long total_timeout_s = 10;
};

// The engine's own size queries (the manifest download route, the probe-less
// mirror selector) allow a little longer.
constexpr RequestLimits kEngineSizeQueryLimits{5, 15};

// Applies the engine's connection settings (its proxy) to a request; may be
// empty.
using CurlRequestHook = std::function<void(CURL*)>;

// The engine's connection settings as a hook: its proxy (proxy_settings.h)
// and the issuers it trusts (ApplyTrustedCa, curl_handle.h).
CurlRequestHook ConnectionHook(const ProxySettings& proxy, const std::string& trusted_ca_file);

// User agent of size queries and the manifest download.
constexpr char kMetaUserAgent[] = "Lavf/55.13.102";

// Options every probe request shares (the size query, the status page):
// `url`, signals off (the handle runs on an engine thread), the connect and
// total time-outs of `limits`, verified TLS, and an abort as soon as `stop`
// (may be null) is set.
void ApplyProbeOptions(CURL* handle, const std::string& url, const RequestLimits& limits,
                       const std::atomic<bool>* stop);

// What one size query found: the size (-1 when unknown) and libcurl's result.
struct SizeQueryAnswer {
  int64_t size = -1;
  int32_t curl_code = 0;
};

// The size query without its log line, for callers that write the line
// later (the mirror check keeps each mirror's lines until its turn comes).
SizeQueryAnswer QueryRemoteSize(const std::string& url, const RequestLimits& limits = RequestLimits(),
                                const CurlRequestHook& connection = CurlRequestHook(),
                                const std::atomic<bool>* stop = nullptr);

// "Download_GetDownloadFileLenth : result(%d), url_err(%d).\n" for `answer`.
std::string SizeQueryLogLine(const SizeQueryAnswer& answer);

// The size a HEAD request to `url` reports (Content-Length after redirects),
// -1 when the request fails, the server answers with an error status, or the
// answer has no length: an unknown size never equals a real file size. Logs
// "Download_GetDownloadFileLenth : result(%d), url_err(%d).\n" with the size
// and the libcurl result code.
int64_t GetDownloadFileLenth(const std::string& url, const RequestLimits& limits = RequestLimits(),
                             const CurlRequestHook& connection = CurlRequestHook(),
                             const std::atomic<bool>* stop = nullptr);
