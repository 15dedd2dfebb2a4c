#pragma once
// The operating system's side of the mirror ping: one ICMP echo at a time to
// an IPv4 address, and name resolution.
//
// echo_pinger_win.cpp asks the system's ICMP echo service (IPHLPAPI's
// IcmpSendEcho2), which every user may call; a raw socket would need
// administrator rights, and the program runs as the user who started it.
// echo_pinger_posix.cpp writes the request itself (icmp_packet.h) to an
// unprivileged ICMP datagram socket where the system allows one, else to a
// raw socket (which needs root), and picks our reply out of what it reads.
// Either way the same 44-byte request goes out, its data carrying the
// caller's timestamp, which comes back in the reply.
//
// One pinger sends one echo: on Windows the service owns the pinger's reply
// buffer until the request is over, and only closing the pinger cuts a
// request short.
//
// Threads: a pinger belongs to the thread that opened it. ResolveFirstIpv4
// may be called from any thread.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An IPv4 address, first octet first ({127, 0, 0, 1}).
using Ipv4Address = std::array<uint8_t, 4>;

// Where the echo stands.
enum class EchoState {
  kWaiting,   // no reply yet; it may still come
  kAnswered,  // our reply came
  kFailed,    // none will come (unreachable, refused, or the system gave up)
};

struct EchoProgress {
  EchoState state = EchoState::kWaiting;
  uint32_t timestamp_ms = 0;  // the timestamp carried back (kAnswered)
};

class EchoPinger {
 public:
  // None when the system refuses (no rights, no network stack).
  static std::unique_ptr<EchoPinger> Open();

  virtual ~EchoPinger() = default;
  EchoPinger(const EchoPinger&) = delete;
  EchoPinger& operator=(const EchoPinger&) = delete;

  // Sends the pinger's echo request, its data carrying `timestamp_ms`; its
  // reply is of no interest after `timeout_ms`. False when the system refused
  // to send it, or when this pinger sent one already.
  virtual bool Send(const Ipv4Address& address, uint32_t timestamp_ms, uint32_t timeout_ms) = 0;
  // Waits up to `wait_ms` for the reply; may return kWaiting early
  // (something else arrived). Not sent: kFailed.
  virtual EchoProgress Wait(uint32_t wait_ms) = 0;

 protected:
  EchoPinger() = default;
};

// The first IPv4 address the system's resolver gives for `host` (a name or a
// numeric address); none when it gives none.
std::optional<Ipv4Address> ResolveFirstIpv4(const std::string& host);
