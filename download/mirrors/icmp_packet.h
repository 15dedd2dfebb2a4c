#pragma once
// The ICMP echo messages of the mirror ping: the 44-byte echo request, the
// Internet checksum, the process-wide sequence counter, and the test that
// tells our echo reply apart from everything else a socket may read (on
// loopback a raw socket first reads our own echo request).
//
// Layout of the request (multi-byte fields in network byte order):
//   0 type 8 | 1 code 0 | 2-3 checksum | 4-5 identifier | 6-7 sequence |
//   8-11 millisecond timestamp | 12-43 zero
// The timestamp comes back in the reply, so the round-trip time needs no
// bookkeeping of its own. Bytes 8-43 are the echo's data (the payload):
// where the system's echo service writes the 8-byte header itself (Windows),
// the program hands it only the payload, and the same 44 bytes go out.
//
// Threads: NextEchoSequence is atomic; the rest are pure functions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

constexpr size_t kEchoRequestSize = 44;
constexpr size_t kEchoHeaderSize = 8;
constexpr size_t kEchoPayloadSize = kEchoRequestSize - kEchoHeaderSize;
constexpr uint8_t kIcmpEchoRequest = 8;
constexpr uint8_t kIcmpEchoReply = 0;
// Longest datagram the ping reads; a longer one is cut (and still checked).
constexpr size_t kEchoReadBufferSize = 256;

using EchoRequest = std::array<uint8_t, kEchoRequestSize>;
using EchoPayload = std::array<uint8_t, kEchoPayloadSize>;

// The Internet checksum (RFC 1071): the one's complement of the one's
// complement sum of the data read as big-endian 16-bit words (an odd last
// byte is padded with zero). Stored big-endian, a message that carries it
// sums to zero.
uint16_t InternetChecksum(const uint8_t* data, size_t size);

// A process-wide 16-bit counter, incremented for every request (wraps).
uint16_t NextEchoSequence();

// The echo request with its checksum filled in.
EchoRequest BuildEchoRequest(uint16_t identifier, uint16_t sequence, uint32_t timestamp_ms);

// The data of the echo request: the timestamp, then zeros.
EchoPayload BuildEchoPayload(uint32_t timestamp_ms);

// The timestamp at the start of echoed data; none when the data is too short
// to carry one.
std::optional<uint32_t> EchoPayloadTimestamp(const uint8_t* data, size_t size);

// The timestamp of an echo reply (type 0) that carries `identifier` and
// `sequence`; none for anything else (our own request, someone else's reply,
// a message too short). `with_ip_header`: the datagram starts with the IPv4
// header (raw sockets), whose length is its header-length field times four.
std::optional<uint32_t> MatchEchoReply(const uint8_t* datagram, size_t size, bool with_ip_header,
                                       uint16_t identifier, uint16_t sequence);
