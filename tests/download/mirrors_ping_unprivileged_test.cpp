// The mirror ping as a standard Windows user sends it. Run by
// mirrors_ping_unprivileged.sh under wine64 where, as for a user who did not
// elevate, the system's ICMP echo service answers but a raw ICMP socket is
// refused. A ping that needs a raw socket gets no answer there, and every
// ordinary mirror would be left out of the download.
#include <gtest/gtest.h>

#include "common/system/windows_headers.h"
// Winsock after <windows.h>: the lean <windows.h> does not pull in winsock.h.
#include <winsock2.h>

#include <cstdio>

#include "download/mirrors/icmp_ping.h"

namespace {

// Block 186 of the Windows suites. The namespace is private, so no other
// suite sees it; loopback answers echo requests by itself.
constexpr char kLoopbackMirrorHost[] = "127.0.186.2";

// The premise of the cases below: without it they would pass whether or not
// the ping needs administrator rights.
TEST(UnprivilegedPingTest, RawIcmpSocketIsRefusedHere) {
  WSADATA data{};
  ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
  const SOCKET raw = ::WSASocketW(AF_INET, SOCK_RAW, IPPROTO_ICMP, nullptr, 0, 0);
  EXPECT_EQ(raw, INVALID_SOCKET) << "this run lets the program open a raw ICMP socket";
  if (raw != INVALID_SOCKET) ::closesocket(raw);
  ::WSACleanup();
}

TEST(UnprivilegedPingTest, LoopbackAddressAnswersWithAPlausibleTime) {
  const PingSettings settings;
  for (int i = 0; i < 3; ++i) {
    const PingResult result = PingHost(kLoopbackMirrorHost);
    std::printf("ping %s: answered %s, time %u ms\n", kLoopbackMirrorHost, result.answered ? "true" : "false",
                static_cast<unsigned>(result.time_ms));
    EXPECT_TRUE(result.answered);
    EXPECT_LT(result.time_ms, settings.timeout_ms);
  }
}

TEST(UnprivilegedPingTest, HostNameIsResolvedAndAnswers) { EXPECT_TRUE(PingHost("localhost").answered); }

// The loopback broadcast address gets no answer: the ping ends, unanswered,
// within its time-out.
TEST(UnprivilegedPingTest, UnanswerableAddressEndsWithoutAnswer) {
  PingSettings quick;
  quick.timeout_ms = 500;
  EXPECT_FALSE(PingHost("127.255.255.255", nullptr, quick).answered);
}

}  // namespace
