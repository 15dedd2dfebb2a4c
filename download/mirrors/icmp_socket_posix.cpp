/*
 * Implements the ICMP socket and its helpers on POSIX calls. Open picks the socket kind and
 * records it in `raw_`, which decides both whether received data starts with an IP header and
 * which identifier a reply is matched by. A caller sends first, then waits, then receives; on a
 * datagram socket the reply identifier is also to be asked for only after a send. Descriptors are
 * owned by ScopedFd, so a socket closes with its object.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "common/system/scoped_handle.h"
#include "download/mirrors/icmp_socket.h"

namespace {

struct FileDescriptorTraits {
  using Handle = int;
  static Handle Invalid() noexcept { return -1; }
  // Zero is a valid descriptor, so the test can't be a plain non-zero check.
  static bool IsValid(Handle fd) noexcept { return fd >= 0; }
  static void Close(Handle fd) noexcept { ::close(fd); }
};

using ScopedFd = ScopedHandle<FileDescriptorTraits>;

class PosixIcmpSocket final : public IcmpSocket {
 public:
  PosixIcmpSocket(ScopedFd fd, bool raw) : fd_(std::move(fd)), raw_(raw) {}

  bool SendTo(const Ipv4Address& address, const uint8_t* data, size_t size) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The octets are already in network order, first octet first, so they are copied without a
    // byte swap.
    std::memcpy(&to.sin_addr, address.data(), address.size());
    const ssize_t sent = ::sendto(fd_.get(), data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    return sent == static_cast<ssize_t>(size);
  }

  bool WaitReadable(uint32_t timeout_ms) override {
    pollfd entry{fd_.get(), POLLIN, 0};
    // poll also returns a positive count for an error condition alone, hence the separate look at
    // POLLIN.
    return ::poll(&entry, 1, static_cast<int>(timeout_ms)) > 0 && (entry.revents & POLLIN) != 0;
  }

  int Receive(uint8_t* buffer, size_t capacity) override {
    const ssize_t got = ::recv(fd_.get(), buffer, capacity, 0);
    return got < 0 ? -1 : static_cast<int>(got);
  }

  bool DeliversIpHeader() const override { return raw_; }

  uint16_t ReplyIdentifier(uint16_t written) const override {
    if (raw_) return written;
    // The kernel keeps the echo identifier of a datagram ICMP socket as its
    // local "port", assigned at the first send.
    sockaddr_in self{};
    socklen_t length = sizeof(self);
    if (::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&self), &length) != 0) return written;
    // The port field is in network order, while the identifier is returned in host order.
    return ntohs(self.sin_port);
  }

 private:
  ScopedFd fd_;
  bool raw_;
};

}  // namespace

std::unique_ptr<IcmpSocket> IcmpSocket::Open() {
  // The datagram kind needs no privilege where net.ipv4.ping_group_range
  // admits our group; otherwise a raw socket, which root may open.
  ScopedFd datagram(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (datagram) return std::make_unique<PosixIcmpSocket>(std::move(datagram), false);
  ScopedFd raw(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (raw) return std::make_unique<PosixIcmpSocket>(std::move(raw), true);
  return nullptr;
}

std::optional<Ipv4Address> ResolveFirstIpv4(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return std::nullopt;
  // Owns the whole list from here on, so each return below frees it. The address is copied out
  // before that happens.
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> found(list, &::freeaddrinfo);
  if (found->ai_addr == nullptr || found->ai_family != AF_INET) return std::nullopt;
  Ipv4Address address{};
  std::memcpy(address.data(), &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, address.size());
  return address;
}

uint16_t ProcessIdLow16() { return static_cast<uint16_t>(::getpid() & 0xFFFF); }
