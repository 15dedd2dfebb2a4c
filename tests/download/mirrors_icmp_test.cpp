// The mirror ping: the echo request bytes, the reply test that must not take
// our own request (read back first on loopback) for an answer, and real
// pings to loopback addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/system/windows_facts.h"
#include "download/mirrors/icmp_packet.h"
#include "download/mirrors/icmp_ping.h"

namespace {

TEST(IcmpPacketTest, ChecksumOfTheRfc1071Example) {
  // RFC 1071's worked example: the one's complement sum of these words is
  // ddf2, so the checksum is its complement.
  const uint8_t data[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
  EXPECT_EQ(InternetChecksum(data, sizeof(data)), 0x220d);
  // An odd length pads the last byte with zero.
  const uint8_t odd[] = {0x01, 0x02, 0x03};
  EXPECT_EQ(InternetChecksum(odd, sizeof(odd)), static_cast<uint16_t>(~(0x0102 + 0x0300)));
  EXPECT_EQ(InternetChecksum(nullptr, 0), 0xFFFF);
}

TEST(IcmpPacketTest, EchoRequestLayout) {
  const EchoRequest request = BuildEchoRequest(0x1234, 0xABCD, 0x01020304);
  ASSERT_EQ(request.size(), 44u);
  EXPECT_EQ(request[0], 8);  // echo request
  EXPECT_EQ(request[1], 0);
  EXPECT_EQ(request[4], 0x12);
  EXPECT_EQ(request[5], 0x34);
  EXPECT_EQ(request[6], 0xAB);
  EXPECT_EQ(request[7], 0xCD);
  EXPECT_EQ(request[8], 0x01);
  EXPECT_EQ(request[11], 0x04);
  for (size_t i = 12; i < request.size(); ++i) EXPECT_EQ(request[i], 0) << i;
  // A message that carries its checksum sums to zero.
  EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0);
  // Worked out by hand: 0800 + 1234 + ABCD + 0102 + 0304 = CA07, and its
  // complement is 35F8.
  EXPECT_EQ(request[2], 0x35);
  EXPECT_EQ(request[3], 0xF8);
}

// Where the system's echo service writes the header (Windows), the program
// hands it only the data: the 44 bytes that go out must not change.
TEST(IcmpPacketTest, PayloadIsTheRequestAfterItsHeader) {
  const EchoPayload payload = BuildEchoPayload(0x01020304);
  ASSERT_EQ(kEchoHeaderSize + payload.size(), kEchoRequestSize);
  const EchoRequest request = BuildEchoRequest(0x1234, 0xABCD, 0x01020304);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), request.begin() + kEchoHeaderSize));
}

TEST(IcmpPacketTest, TimestampOfEchoedData) {
  const EchoPayload payload = BuildEchoPayload(0xA1B2C3D4);
  const struct {
    const char* name;
    const uint8_t* data;
    size_t size;
    std::optional<uint32_t> timestamp;
  } cases[] = {
      {"the whole payload", payload.data(), payload.size(), 0xA1B2C3D4u},
      {"just the timestamp", payload.data(), 4, 0xA1B2C3D4u},
      {"too short for one", payload.data(), 3, std::nullopt},
      {"no data", nullptr, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EchoPayloadTimestamp(c.data, c.size), c.timestamp);
  }
}

TEST(IcmpPacketTest, SequenceCounterAdvancesPerRequest) {
  const uint16_t first = NextEchoSequence();
  const uint16_t second = NextEchoSequence();
  EXPECT_EQ(static_cast<uint16_t>(first + 1), second);
}

// A datagram as a raw socket reads it: a 20-byte (or longer) IPv4 header,
// then the ICMP message.
std::vector<uint8_t> WithIpHeader(const EchoRequest& message, uint8_t type, size_t header_words = 5,
                                  size_t keep = SIZE_MAX) {
  std::vector<uint8_t> datagram(header_words * 4, 0);
  datagram[0] = static_cast<uint8_t>(0x40 | header_words);
  datagram.insert(datagram.end(), message.begin(), message.end());
  datagram[header_words * 4] = type;
  if (keep < datagram.size()) datagram.resize(keep);
  return datagram;
}

TEST(IcmpPacketTest, OnlyOurEchoReplyCounts) {
  const EchoRequest ours = BuildEchoRequest(0x1111, 7, 123456);
  const struct {
    const char* name;
    std::vector<uint8_t> datagram;
    bool with_ip_header;
    bool accepted;
  } cases[] = {
      {"our reply", WithIpHeader(ours, kIcmpEchoReply), true, true},
      {"our reply behind IP options", WithIpHeader(ours, kIcmpEchoReply, 6), true, true},
      {"our own request read back on loopback", WithIpHeader(ours, kIcmpEchoRequest), true, false},
      {"someone else's reply", WithIpHeader(BuildEchoRequest(0x2222, 7, 1), kIcmpEchoReply), true, false},
      {"a reply to an older request", WithIpHeader(BuildEchoRequest(0x1111, 6, 1), kIcmpEchoReply), true, false},
      {"cut short before the timestamp ends", WithIpHeader(ours, kIcmpEchoReply, 5, 31), true, false},
      {"just long enough", WithIpHeader(ours, kIcmpEchoReply, 5, 32), true, true},
      {"empty", {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<uint32_t> timestamp = MatchEchoReply(c.datagram.data(), c.datagram.size(), c.with_ip_header, 0x1111, 7);
    EXPECT_EQ(timestamp.has_value(), c.accepted);
    if (timestamp) {
      EXPECT_EQ(*timestamp, 123456u);
    }
  }
  // Datagram ICMP sockets deliver the message without the IP header.
  EchoRequest reply = ours;
  reply[0] = kIcmpEchoReply;
  EXPECT_TRUE(MatchEchoReply(reply.data(), reply.size(), false, 0x1111, 7).has_value());
}

TEST(IcmpPingTest, DottedAddressParsing) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"127.0.0.1", true}, {"255.255.255.255", true}, {"0.0.0.0", true},  {"127.0.0", false},
      {"127.0.0.1.", false}, {"127.0.0.256", false},  {"127.0.0.0001", false}, {"127.0.0.x", false},
      {"mirror.example", false}, {"", false},           {" 127.0.0.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDottedIpv4(c.text).has_value(), c.valid);
  }
  EXPECT_EQ(*ParseDottedIpv4("127.0.130.2"), (Ipv4Address{127, 0, 130, 2}));
}

TEST(IcmpPingTest, PingsAreSentFromWindows10On) {
  EXPECT_FALSE(PingIsUsed(0));
  EXPECT_FALSE(PingIsUsed(16));  // Windows 7
  EXPECT_FALSE(PingIsUsed(20));  // Windows 8.1
  EXPECT_FALSE(PingIsUsed(21));
  EXPECT_TRUE(PingIsUsed(22));   // Windows 10 and 11
}

// Every 127.x address answers echo requests on loopback, whether a server
// runs there or not; the ping must find its reply among its own request and
// other processes' traffic. (The ping itself runs whatever the Windows
// version; CheckPing decides whether to send it.)
TEST(IcmpPingTest, LoopbackAddressAnswers) {
  for (int i = 0; i < 3; ++i) {
    PingResult result = PingHost("127.0.130.2");
    EXPECT_TRUE(result.answered);
    EXPECT_LT(result.time_ms, 2000u);
  }
  EXPECT_TRUE(CheckPing("http://127.0.130.3/download/Setup.exe").answered);
  EXPECT_TRUE(PingHost("localhost").answered);  // resolved by name
}

TEST(IcmpPingTest, UnanswerableHostsEndWithoutAnswer) {
  // No host in the URL: nothing is sent, and the mirror does not answer,
  // unless this Windows sends no pings at all and counts every mirror as
  // answering.
  const bool pings_used = PingIsUsed(GetOsVersionCode());
  EXPECT_EQ(CheckPing("http://127.0.130.2/files/Setup.exe").answered, !pings_used);
  EXPECT_FALSE(PingHost("").answered);
  // The loopback broadcast address: the request is refused or never
  // answered; either way the ping ends within its time-outs.
  PingSettings quick;
  quick.timeout_ms = 500;
  EXPECT_FALSE(PingHost("127.255.255.255", nullptr, quick).answered);
}

TEST(IcmpPingTest, StopEndsTheWait) {
  std::atomic<bool> stop{true};
  // A host that answers, but the caller stopped before the reply was read:
  // not answered, and no wait.
  PingResult result = PingHost("127.0.130.2", &stop);
  EXPECT_FALSE(result.answered);
}

}  // namespace
