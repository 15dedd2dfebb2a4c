#include "common/system/windows_headers.h"
// Winsock after <windows.h>: the lean <windows.h> does not pull in the old
// winsock.h, so the two do not clash. The ICMP functions need only
// <ipexport.h> and <icmpapi.h>; the whole <iphlpapi.h> would bring a type of
// its own named Ipv4Address.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <ipexport.h>
#include <icmpapi.h>

#include <array>
#include <cstring>

#include "common/system/scoped_handle.h"
#include "common/system/win_handles.h"
#include "download/mirrors/echo_pinger.h"
#include "download/mirrors/icmp_packet.h"

namespace {

struct IcmpHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::IcmpCloseHandle(h); }
};
using ScopedIcmpHandle = ScopedHandle<IcmpHandleTraits>;

// The service writes into the reply buffer one reply record, the echoed
// data, room for the 8 bytes of an ICMP error message, and its I/O status
// block.
constexpr size_t kIcmpErrorSize = 8;
constexpr size_t kIoStatusBlockSize = 2 * sizeof(void*);
constexpr size_t kReplyBufferSize = sizeof(ICMP_ECHO_REPLY) + kEchoPayloadSize + kIcmpErrorSize + kIoStatusBlockSize;
// A request is over at its time-out at the latest, and at once when its
// handle is closed; the pinger waits that long and this much more for the
// service to let go of its buffers.
constexpr DWORD kCompletionGraceMs = 1000;

// The ICMP echo service: it picks identifier and sequence itself, matches
// the reply to the request, and tells when the request is over by setting
// our event; the request and reply buffers are the service's until then.
class WinEchoPinger final : public EchoPinger {
 public:
  WinEchoPinger(ScopedIcmpHandle icmp, ScopedKernelHandle done) : icmp_(std::move(icmp)), done_(std::move(done)) {}

  ~WinEchoPinger() override {
    // Closing the handle cancels a request still under way; the buffers
    // stay until the service says it is over.
    icmp_.reset();
    if (pending_) ::WaitForSingleObject(done_.get(), pending_timeout_ms_ + kCompletionGraceMs);
  }

  bool Send(const Ipv4Address& address, uint32_t timestamp_ms, uint32_t timeout_ms) override {
    if (sent_) return false;
    sent_ = true;
    request_ = BuildEchoPayload(timestamp_ms);
    IPAddr destination = 0;  // network byte order: the octets as they are
    std::memcpy(&destination, address.data(), address.size());
    const DWORD replies =
        ::IcmpSendEcho2(icmp_.get(), done_.get(), nullptr, nullptr, destination, request_.data(),
                        static_cast<WORD>(request_.size()), nullptr, reply_.data(), static_cast<DWORD>(reply_.size()),
                        timeout_ms);
    // Given an event, the service answers 0 and ERROR_IO_PENDING and sets
    // the event when the request is over. A count of replies means it was
    // over at once.
    if (replies == 0 && ::GetLastError() != ERROR_IO_PENDING) return false;
    pending_ = true;
    pending_timeout_ms_ = timeout_ms;
    if (replies != 0) ::SetEvent(done_.get());
    return true;
  }

  EchoProgress Wait(uint32_t wait_ms) override {
    if (!pending_) return EchoProgress{EchoState::kFailed, 0};
    if (::WaitForSingleObject(done_.get(), wait_ms) != WAIT_OBJECT_0) return EchoProgress();
    pending_ = false;
    return ReadReply();
  }

 private:
  EchoProgress ReadReply() {
    const EchoProgress failed{EchoState::kFailed, 0};
    if (::IcmpParseReplies(reply_.data(), static_cast<DWORD>(reply_.size())) == 0) return failed;
    const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply_.data());
    if (reply->Status != IP_SUCCESS) return failed;
    const std::optional<uint32_t> timestamp =
        EchoPayloadTimestamp(static_cast<const uint8_t*>(reply->Data), reply->DataSize);
    if (!timestamp) return failed;
    return EchoProgress{EchoState::kAnswered, *timestamp};
  }

  ScopedIcmpHandle icmp_;
  ScopedKernelHandle done_;  // manual-reset; set when the request is over
  EchoPayload request_{};
  alignas(ICMP_ECHO_REPLY) std::array<uint8_t, kReplyBufferSize> reply_{};
  bool sent_ = false;
  bool pending_ = false;  // the request went out and its outcome was not read yet
  DWORD pending_timeout_ms_ = 0;
};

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

}  // namespace

std::unique_ptr<EchoPinger> EchoPinger::Open() {
  ScopedIcmpHandle icmp(::IcmpCreateFile());
  if (!icmp) return nullptr;
  ScopedKernelHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) return nullptr;
  return std::make_unique<WinEchoPinger>(std::move(icmp), std::move(done));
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
