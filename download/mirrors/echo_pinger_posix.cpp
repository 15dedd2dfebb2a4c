#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "common/system/scoped_handle.h"
#include "download/mirrors/echo_pinger.h"
#include "download/mirrors/icmp_packet.h"

namespace {

struct FileDescriptorTraits {
  using Handle = int;
  static Handle Invalid() noexcept { return -1; }
  static bool IsValid(Handle fd) noexcept { return fd >= 0; }
  static void Close(Handle fd) noexcept { ::close(fd); }
};

using ScopedFd = ScopedHandle<FileDescriptorTraits>;

// The low 16 bits of this process's id: the identifier of our echo requests.
uint16_t ProcessIdLow16() { return static_cast<uint16_t>(::getpid() & 0xFFFF); }

// The time-out needs nothing of the socket: the caller stops waiting.
class PosixEchoPinger final : public EchoPinger {
 public:
  PosixEchoPinger(ScopedFd fd, bool raw) : fd_(std::move(fd)), raw_(raw) {}

  bool Send(const Ipv4Address& address, uint32_t timestamp_ms, uint32_t /*timeout_ms*/) override {
    if (sent_) return false;
    sent_ = true;
    const uint16_t identifier = ProcessIdLow16();
    sequence_ = NextEchoSequence();
    const EchoRequest request = BuildEchoRequest(identifier, sequence_, timestamp_ms);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr, address.data(), address.size());
    const ssize_t sent =
        ::sendto(fd_.get(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    if (sent != static_cast<ssize_t>(request.size())) return false;
    reply_identifier_ = ReplyIdentifier(identifier);
    reply_expected_ = true;
    return true;
  }

  EchoProgress Wait(uint32_t wait_ms) override {
    if (!reply_expected_) return EchoProgress{EchoState::kFailed, 0};
    pollfd entry{fd_.get(), POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(wait_ms)) <= 0 || (entry.revents & POLLIN) == 0) return EchoProgress();
    std::array<uint8_t, kEchoReadBufferSize> datagram{};
    const ssize_t size = ::recv(fd_.get(), datagram.data(), datagram.size(), 0);
    if (size <= 0) return EchoProgress();
    const std::optional<uint32_t> timestamp =
        MatchEchoReply(datagram.data(), static_cast<size_t>(size), raw_, reply_identifier_, sequence_);
    if (!timestamp) return EchoProgress();  // someone else's, or our own request read back
    return EchoProgress{EchoState::kAnswered, *timestamp};
  }

 private:
  // The identifier replies carry: our own on a raw socket; on a datagram ICMP
  // socket the kernel puts in the socket's "port", assigned at the first send.
  uint16_t ReplyIdentifier(uint16_t written) const {
    if (raw_) return written;
    sockaddr_in self{};
    socklen_t length = sizeof(self);
    if (::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&self), &length) != 0) return written;
    return ntohs(self.sin_port);
  }

  ScopedFd fd_;
  bool raw_;  // datagrams start with their IPv4 header
  bool sent_ = false;
  bool reply_expected_ = false;  // the request went out
  uint16_t reply_identifier_ = 0;
  uint16_t sequence_ = 0;
};

}  // namespace

std::unique_ptr<EchoPinger> EchoPinger::Open() {
  // The datagram kind needs no privilege where net.ipv4.ping_group_range
  // admits our group; otherwise a raw socket, which root may open.
  ScopedFd datagram(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (datagram) return std::make_unique<PosixEchoPinger>(std::move(datagram), false);
  ScopedFd raw(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (raw) return std::make_unique<PosixEchoPinger>(std::move(raw), true);
  return nullptr;
}

std::optional<Ipv4Address> ResolveFirstIpv4(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return std::nullopt;
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> found(list, &::freeaddrinfo);
  if (found->ai_addr == nullptr || found->ai_family != AF_INET) return std::nullopt;
  Ipv4Address address{};
  std::memcpy(address.data(), &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, address.size());
  return address;
}
