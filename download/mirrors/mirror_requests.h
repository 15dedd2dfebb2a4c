#pragma once
// The two HTTP requests of the mirror check: the size query (a HEAD request
// whose Content-Length must equal the manifest's size, `GetDownloadFileLenth`)
// and the capacity page "/flag.php" (`GetNetworkNotFull`).
//
// Both have time-outs in seconds, so a mirror that accepts the connection and
// then says nothing costs the check a few seconds, not the rest of the
// download. Both verify HTTPS peers and host names with the system's trust
// store; plain http:// addresses are unaffected.
//
// Threads: any thread; every call makes its own libcurl handle and blocks
// until the request ends, its time-out passes, or `stop` is set.
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "download/mirrors/mirror_url.h"

// Applies the engine's connection settings (its proxy) to a request; may be
// empty.
using CurlRequestHook = std::function<void(CURL*)>;

struct MirrorRequestLimits {
  long connect_timeout_s = 5;
  long total_timeout_s = 10;
};

constexpr char kSizeQueryUserAgent[] = "Lavf/55.13.102";
constexpr char kStatusPagePath[] = "/flag.php";
// What the status page "returns" when its request fails.
constexpr char kStatusPageFailedBody[] = "error";
// Bytes of the status page kept; the decision reads only the first two.
constexpr size_t kStatusPageBodyLimit = 1024;

// `GetDownloadFileLenth`: the size a HEAD request to `url` reports
// (Content-Length after redirects), -1 when the request fails or the answer
// has no length. Logs "Download_GetDownloadFileLenth : result(%d),
// url_err(%d).\n" with the size and the libcurl result code.
int64_t QueryRemoteSize(const std::string& url, const MirrorRequestLimits& limits = MirrorRequestLimits(),
                        const CurlRequestHook& connection = CurlRequestHook(),
                        const std::atomic<bool>* stop = nullptr);

// The body of a plain GET of `page_url` (no proxy), at most
// kStatusPageBodyLimit bytes; "error" when the request fails.
std::string FetchStatusPage(const std::string& page_url, const MirrorRequestLimits& limits = MirrorRequestLimits(),
                            const std::atomic<bool>* stop = nullptr);

// A status page says "capacity left" with at least two characters, the first
// "1" ("10", "1\n"); "1" alone, "0" and "error" mean full.
bool StatusBodyMeansNotFull(const std::string& body);

// `GetNetworkNotFull`: true for a CDN URL without asking. Otherwise asks
// "https://" + host + "/flag.php", then, unless that said "capacity left",
// "http://" + host + "/flag.php"; logs "Download : GetNetworkNotFull IP(%s),
// Result(%s).\n" (host, body) for each. An empty host: false.
bool GetNetworkNotFull(const std::string& url, const CdnIdentity& cdn,
                       const MirrorRequestLimits& limits = MirrorRequestLimits(),
                       const std::atomic<bool>* stop = nullptr);
