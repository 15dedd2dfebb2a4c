#pragma once
// The two HTTP requests of the mirror check: the size query (a HEAD request
// whose Content-Length must equal the manifest's size, `GetDownloadFileLenth`
// in download/transfer/size_query.h) and the capacity page "/flag.php"
// (`GetNetworkNotFull`).
//
// Both have time-outs in seconds, so a mirror that accepts the connection and
// then says nothing costs the check a few seconds, not the rest of the
// download. Both verify HTTPS peers and host names with the system's trust
// store; plain http:// addresses are unaffected.
//
// Threads: any thread; every call makes its own libcurl handle and blocks
// until the request ends, its time-out passes, or `stop` is set.
#include <atomic>
#include <string>
#include <vector>

#include "download/mirrors/mirror_url.h"
#include "download/transfer/size_query.h"

// Connect and total time-outs of the mirror check's probes (5 s and 10 s).
using MirrorRequestLimits = RequestLimits;

constexpr char kStatusPagePath[] = "/flag.php";
// What the status page "returns" when its request fails.
constexpr char kStatusPageFailedBody[] = "error";
// Bytes of the status page kept; the decision reads only the first two.
constexpr size_t kStatusPageBodyLimit = 1024;

// The body of a plain GET of `page_url` (no proxy), at most
// kStatusPageBodyLimit bytes; "error" when the request fails.
std::string FetchStatusPage(const std::string& page_url, const MirrorRequestLimits& limits = MirrorRequestLimits(),
                            const std::atomic<bool>* stop = nullptr);

// A status page says "capacity left" with at least two characters, the first
// "1" ("10", "1\n"); "1" alone, "0" and "error" mean full.
bool StatusBodyMeansNotFull(const std::string& body);

// What the capacity check found, and the log lines of its requests (in the
// order asked), for callers that write them later.
struct NetworkNotFullAnswer {
  bool not_full = false;
  std::vector<std::string> log_lines;
};

// The capacity check of GetNetworkNotFull without writing its log lines.
NetworkNotFullAnswer AskNetworkNotFull(const std::string& url, const CdnIdentity& cdn,
                                       const MirrorRequestLimits& limits = MirrorRequestLimits(),
                                       const std::atomic<bool>* stop = nullptr);

// `GetNetworkNotFull`: true for a CDN URL without asking. Otherwise asks
// "https://" + host + "/flag.php", then, unless that said "capacity left",
// "http://" + host + "/flag.php"; logs "Download : GetNetworkNotFull IP(%s),
// Result(%s).\n" (host, body) for each. An empty host: false.
bool GetNetworkNotFull(const std::string& url, const CdnIdentity& cdn,
                       const MirrorRequestLimits& limits = MirrorRequestLimits(),
                       const std::atomic<bool>* stop = nullptr);
