/*
 * Sends echo requests to one mirror host and turns the outcome into a PingResult. CheckPing takes
 * the host out of the URL and hands it to PingHost, which chooses the address, and EchoOnce then
 * sends and polls until a reply, a failure, the time-out or a stop. A failure at any stage gives
 * the same default result, so callers can't tell a refused pinger from a silent host.
 */
#include "download/mirrors/icmp_ping.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "common/system/clock.h"
#include "common/system/windows_facts.h"
#include "download/mirrors/mirror_url.h"

namespace {

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

// One echo request to `address` and the wait for its reply.
PingResult EchoOnce(const Ipv4Address& address, const std::atomic<bool>* stop, const PingSettings& settings) {
  std::unique_ptr<EchoPinger> pinger = EchoPinger::Open();
  if (!pinger) return PingResult();
  const uint32_t sent_at = TickCountMs();
  if (!pinger->Send(address, sent_at, settings.timeout_ms)) return PingResult();
  for (;;) {
    // Unsigned subtraction survives a wrap of the tick counter: sent at 0xFFFFFFF0 and read at
    // 0x10, it gives 32.
    const uint32_t waited = TickCountMs() - sent_at;
    if (waited >= settings.timeout_ms || Stopped(stop)) return PingResult();
    // The last wait shrinks to the time left: with 2000 and 100, after 1950 ms it is 50. The check
    // above keeps the subtraction from going below zero.
    const EchoProgress progress = pinger->Wait(std::min(settings.poll_ms, settings.timeout_ms - waited));
    if (progress.state == EchoState::kFailed) return PingResult();
    if (progress.state == EchoState::kAnswered) return PingResult{true, TickCountMs() - progress.timestamp_ms};
  }
}

// Moves `*at` past the digits read even on failure, but writes `octet` only on success.
bool ParseOctet(const std::string& text, size_t* at, uint8_t* octet) {
  size_t digits = 0;
  unsigned value = 0;
  // Stopping at a fourth digit bounds `value` at 9999, so it can't overflow, and still lets "0001"
  // be rejected as too long.
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at])) && digits < 4) {
    value = value * 10 + static_cast<unsigned>(text[*at] - '0');
    ++*at;
    ++digits;
  }
  if (digits == 0 || digits > 3 || value > 255) return false;
  *octet = static_cast<uint8_t>(value);
  return true;
}

}  // namespace

bool PingIsUsed(int os_version_code) { return os_version_code >= kFirstPingedOsVersionCode; }

std::optional<Ipv4Address> ParseDottedIpv4(const std::string& text) {
  Ipv4Address address{};
  size_t at = 0;
  for (size_t i = 0; i < address.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    if (!ParseOctet(text, &at, &address[i])) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return address;
}

PingResult PingHost(const std::string& host, const std::atomic<bool>* stop, const PingSettings& settings) {
  if (host.empty()) return PingResult();
  if (std::optional<Ipv4Address> dotted = ParseDottedIpv4(host)) {
    PingResult result = EchoOnce(*dotted, stop, settings);
    // A stop also ends here, so that no name resolution starts after it.
    if (result.answered || Stopped(stop)) return result;
  }
  std::optional<Ipv4Address> resolved = ResolveFirstIpv4(host);
  if (!resolved) return PingResult();
  return EchoOnce(*resolved, stop, settings);
}

PingResult CheckPing(const std::string& url, const std::atomic<bool>* stop, const PingSettings& settings) {
  if (!PingIsUsed(GetOsVersionCode())) return PingResult{true, 0};
  return PingHost(UrlHost(url), stop, settings);
}
