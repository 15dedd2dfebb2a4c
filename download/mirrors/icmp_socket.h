#pragma once
// The operating system's side of the mirror ping: an ICMP socket for IPv4,
// name resolution and the process id. icmp_socket_win.cpp uses a Winsock raw
// socket; icmp_socket_posix.cpp an unprivileged ICMP datagram socket where
// the system allows one, else a raw socket (which needs root).
//
// Threads: a socket belongs to the thread that opened it. The free functions
// may be called from any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An IPv4 address, first octet first ({127, 0, 0, 1}).
using Ipv4Address = std::array<uint8_t, 4>;

class IcmpSocket {
 public:
  // None when the system refuses the socket (no rights, no network stack).
  static std::unique_ptr<IcmpSocket> Open();

  virtual ~IcmpSocket() = default;
  IcmpSocket(const IcmpSocket&) = delete;
  IcmpSocket& operator=(const IcmpSocket&) = delete;

  // Sends one ICMP message; false when the system refused it.
  virtual bool SendTo(const Ipv4Address& address, const uint8_t* data, size_t size) = 0;
  // Waits up to `timeout_ms` for a datagram; true when one can be read.
  virtual bool WaitReadable(uint32_t timeout_ms) = 0;
  // Reads one datagram, cut to `capacity`; the bytes read, or -1.
  virtual int Receive(uint8_t* buffer, size_t capacity) = 0;
  // True when datagrams start with their IPv4 header (raw sockets).
  virtual bool DeliversIpHeader() const = 0;
  // The identifier replies to our requests carry: `written` for raw sockets;
  // datagram ICMP sockets let the kernel put in the socket's own (known once
  // something was sent).
  virtual uint16_t ReplyIdentifier(uint16_t written) const = 0;

 protected:
  IcmpSocket() = default;
};

// The first IPv4 address the system's resolver gives for `host` (a name or a
// numeric address); none when it gives none.
std::optional<Ipv4Address> ResolveFirstIpv4(const std::string& host);

// The low 16 bits of this process's id: the identifier of our echo requests.
uint16_t ProcessIdLow16();
