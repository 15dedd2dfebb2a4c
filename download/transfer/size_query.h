#pragma once
// The remote size of a file: one HEAD request, used by the mirror check and
// the manifest download route.
//
// Threads: blocking; callable from any thread.
#include <cstdint>
#include <string>

#include "download/transfer/proxy_settings.h"

// The size query gives up after this long; the mirror check asks ten mirrors
// one after the other, so one silent mirror must not hold the download.
constexpr long kSizeQueryTimeoutSeconds = 15;
constexpr long kSizeQueryConnectTimeoutSeconds = 5;

// Content length of `url`, or UINT64_MAX (the -1 of an unknown size) when the
// request failed or the server sent none: an unknown size never equals a real
// file size.
uint64_t GetDownloadFileLenth(const std::string& url, const ProxySettings& proxy,
                              long timeout_seconds = kSizeQueryTimeoutSeconds);

// User agent of size queries and the manifest download.
constexpr char kMetaUserAgent[] = "Lavf/55.13.102";
