#pragma once
// The mirror ping (`CheckPing`): one ICMP echo to the host of a mirror URL,
// answered or not, and the round-trip time.
//
// Pings are only sent from Windows 10 on; on older systems every mirror
// counts as answering in 0 ms, so the mirrors keep their manifest order. The
// host text is tried as a dotted IPv4 address first and, when that gets no
// reply, resolved by name; each try sends one request (echo_pinger.h: the
// system's echo service on Windows, which needs no administrator rights) and
// waits for its reply in short polls up to the time-out. The round-trip time
// is measured by the timestamp the reply carries back.
//
// Threads: any thread; each try opens its own pinger. A call blocks for at
// most two tries of `timeout_ms` (plus name resolution), and returns early
// once `stop` is set.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "download/mirrors/echo_pinger.h"

struct PingResult {
  bool answered = false;
  uint32_t time_ms = 0;  // round-trip time; 0 when not answered or not pinged
};

struct PingSettings {
  uint32_t timeout_ms = 2000;  // per try, from sending
  uint32_t poll_ms = 100;      // length of one wait for incoming data
};

// The operating-system version code from which on pings are sent (Windows 10).
constexpr int kFirstPingedOsVersionCode = 22;
bool PingIsUsed(int os_version_code);

// "a.b.c.d" with four decimal numbers of at most 255; nothing else.
std::optional<Ipv4Address> ParseDottedIpv4(const std::string& text);

// `CheckPing`: pings the host of `url` (mirror_url.h) when the running
// Windows' version code (GetOsVersionCode) says so. An empty host, a pinger
// the system refuses, an echo that fails (unreachable) or no reply in time:
// not answered.
PingResult CheckPing(const std::string& url, const std::atomic<bool>* stop = nullptr,
                     const PingSettings& settings = PingSettings());

// The ping itself, for a host text, whatever the Windows version.
PingResult PingHost(const std::string& host, const std::atomic<bool>* stop = nullptr,
                    const PingSettings& settings = PingSettings());
