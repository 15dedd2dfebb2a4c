#pragma once
// libcurl easy handles under the program's one handle wrapper, and the
// library's process-wide start-up.
//
// Threads: EnsureCurlReady may be called from any thread (it runs the
// library's global initialisation once); a handle belongs to one thread at a
// time.
#include <curl/curl.h>

#include <string>

#include "common/system/scoped_handle.h"

struct CurlEasyTraits {
  using Handle = CURL*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle handle) noexcept { return handle != nullptr; }
  static void Close(Handle handle) noexcept { curl_easy_cleanup(handle); }
};
using CurlEasy = ScopedHandle<CurlEasyTraits>;

struct CurlMultiTraits {
  using Handle = CURLM*;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle handle) noexcept { return handle != nullptr; }
  static void Close(Handle handle) noexcept { curl_multi_cleanup(handle); }
};
using CurlMulti = ScopedHandle<CurlMultiTraits>;

// Initialises libcurl once for the process; call before the first handle is
// made and before any thread uses the library.
void EnsureCurlReady();

// Turns TLS peer and host-name verification on for a handle. Every transfer
// of the engine keeps them on; plain http:// addresses are not affected.
void RequireVerifiedPeer(CURL* handle);

// At most this many redirects per transfer: mirrors and CDNs use one or
// two; a loop between servers ends here instead of at the time-out.
constexpr long kMaxRedirects = 5;

// The schemes a redirect may lead to from a transfer that started at
// `start_url`: "https" for an https:// start (any case), "http,https"
// otherwise. A redirect from https to http would send the request again in
// the clear, where anyone on the path can read it and answer in the
// server's name; from http to https only gains.
const char* RedirectProtocolsFor(const std::string& start_url);

// RequireVerifiedPeer, the transfer limited to http and https (a manifest or
// a redirect that names file://, ftp:// or any other scheme can make the
// engine read or write nothing else), and redirects limited as
// RedirectProtocolsFor(start_url) says. It follows none by itself: see
// FollowRedirectsFrom. Every transfer of the engine uses it.
void ApplySecureTransport(CURL* handle, const std::string& start_url);

// The one way a transfer of this program follows redirects: on, at most
// kMaxRedirects of them, never from https to http (RedirectProtocolsFor). A
// refused redirect ends the transfer with CURLE_UNSUPPORTED_PROTOCOL before
// anything is sent to the refused address.
void FollowRedirectsFrom(CURL* handle, const std::string& start_url);

// A transfer-progress callback (CURLOPT_XFERINFOFUNCTION) that aborts the
// transfer as soon as the flag its data points at (a std::atomic<bool>, or
// null for never) is set: so that Stop ends a request at once.
// Verifies TLS peers against the issuers in `ca_file` (PEM) instead of the
// system's store; an empty name keeps the system's store.
void ApplyTrustedCa(CURL* handle, const std::string& ca_file);

int AbortWhenStopped(void* stop_flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
