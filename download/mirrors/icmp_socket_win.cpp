#include "common/system/windows_headers.h"
// Winsock after <windows.h>: the lean <windows.h> does not pull in the old
// winsock.h, so the two do not clash.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "common/system/scoped_handle.h"
#include "download/mirrors/icmp_socket.h"

namespace {

struct SocketTraits {
  using Handle = SOCKET;
  static Handle Invalid() noexcept { return INVALID_SOCKET; }
  static bool IsValid(Handle s) noexcept { return s != INVALID_SOCKET; }
  static void Close(Handle s) noexcept { ::closesocket(s); }
};
using ScopedSocket = ScopedHandle<SocketTraits>;

// One WSAStartup per user of Winsock, paired with its WSACleanup.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data{};
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (started_) ::WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

// Windows has only the raw kind: datagrams arrive with their IP header, our
// own identifier comes back unchanged, and on loopback the socket also reads
// the echo request it sent.
class WinIcmpSocket final : public IcmpSocket {
 public:
  WinIcmpSocket(std::unique_ptr<WinsockSession> session, ScopedSocket socket)
      : session_(std::move(session)), socket_(std::move(socket)) {}

  bool SendTo(const Ipv4Address& address, const uint8_t* data, size_t size) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr, address.data(), address.size());
    const int sent = ::sendto(socket_.get(), reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
                              reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    return sent == static_cast<int>(size);
  }

  bool WaitReadable(uint32_t timeout_ms) override {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_.get(), &readable);
    timeval wait{static_cast<long>(timeout_ms / 1000), static_cast<long>((timeout_ms % 1000) * 1000)};
    return ::select(0, &readable, nullptr, nullptr, &wait) > 0;
  }

  int Receive(uint8_t* buffer, size_t capacity) override {
    const int got = ::recv(socket_.get(), reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0);
    // A datagram longer than the buffer is cut and reported as WSAEMSGSIZE;
    // its first bytes are still there.
    if (got == SOCKET_ERROR) return ::WSAGetLastError() == WSAEMSGSIZE ? static_cast<int>(capacity) : -1;
    return got;
  }

  bool DeliversIpHeader() const override { return true; }
  uint16_t ReplyIdentifier(uint16_t written) const override { return written; }

 private:
  std::unique_ptr<WinsockSession> session_;  // outlives the socket (declared first)
  ScopedSocket socket_;
};

}  // namespace

std::unique_ptr<IcmpSocket> IcmpSocket::Open() {
  auto session = std::make_unique<WinsockSession>();
  if (!session->Started()) return nullptr;
  ScopedSocket socket(::WSASocketW(AF_INET, SOCK_RAW, IPPROTO_ICMP, nullptr, 0, 0));
  if (!socket) return nullptr;
  return std::make_unique<WinIcmpSocket>(std::move(session), std::move(socket));
}

std::optional<Ipv4Address> ResolveFirstIpv4(const std::string& host) {
  WinsockSession session;
  if (!session.Started()) return std::nullopt;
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

uint16_t ProcessIdLow16() { return static_cast<uint16_t>(::GetCurrentProcessId() & 0xFFFF); }
