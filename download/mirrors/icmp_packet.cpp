/*
 * Builds ICMP echo requests byte by byte and picks the matching reply out of received datagrams.
 * The Put and Get helpers shift bytes explicitly, so network order holds on any host. Matching
 * reads identifier and sequence from the offsets the builder wrote them to. The sequence counter
 * is the only shared state.
 */
#include "download/mirrors/icmp_packet.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr size_t kChecksumOffset = 2;
constexpr size_t kIdentifierOffset = 4;
constexpr size_t kSequenceOffset = 6;
constexpr size_t kTimestampSize = 4;

void PutUint16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void PutUint32(uint8_t* at, uint32_t value) {
  PutUint16(at, static_cast<uint16_t>(value >> 16));
  PutUint16(at + 2, static_cast<uint16_t>(value));
}

uint16_t GetUint16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

uint32_t GetUint32(const uint8_t* at) {
  return (static_cast<uint32_t>(GetUint16(at)) << 16) | GetUint16(at + 2);
}

std::atomic<uint16_t> g_echo_sequence{0};

}  // namespace

uint16_t InternetChecksum(const uint8_t* data, size_t size) {
  // Carries gather in the upper half and are folded back in below: FF FF 00 01 sums to 0x10000,
  // folds to 0x0001 and returns 0xFFFE.
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < size; i += 2) sum += GetUint16(data + i);
  if (i < size) sum += static_cast<uint32_t>(data[i]) << 8;
  while ((sum >> 16) != 0) sum = (sum & 0xFFFFu) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// fetch_add returns the old value, hence the + 1: the first caller gets 1, and 65535 is followed
// by 0.
uint16_t NextEchoSequence() { return static_cast<uint16_t>(g_echo_sequence.fetch_add(1) + 1); }

EchoPayload BuildEchoPayload(uint32_t timestamp_ms) {
  EchoPayload payload{};
  PutUint32(payload.data(), timestamp_ms);
  return payload;
}

std::optional<uint32_t> EchoPayloadTimestamp(const uint8_t* data, size_t size) {
  if (data == nullptr || size < kTimestampSize) return std::nullopt;
  return GetUint32(data);
}

EchoRequest BuildEchoRequest(uint16_t identifier, uint16_t sequence, uint32_t timestamp_ms) {
  EchoRequest request{};
  request[0] = kIcmpEchoRequest;
  request[1] = 0;
  PutUint16(&request[kIdentifierOffset], identifier);
  PutUint16(&request[kSequenceOffset], sequence);
  const EchoPayload payload = BuildEchoPayload(timestamp_ms);
  std::copy(payload.begin(), payload.end(), request.begin() + kEchoHeaderSize);
  // Comes last because the sum covers every other byte, and its own field must still be zero.
  PutUint16(&request[kChecksumOffset], InternetChecksum(request.data(), request.size()));
  return request;
}

std::optional<uint32_t> MatchEchoReply(const uint8_t* datagram, size_t size, bool with_ip_header,
                                       uint16_t identifier, uint16_t sequence) {
  size_t offset = 0;
  if (with_ip_header) {
    if (size < 1) return std::nullopt;
    // A first byte of 0x45 gives 5 * 4 = 20 bytes to skip.
    offset = static_cast<size_t>(datagram[0] & 0x0F) * 4;
  }
  // The first test keeps the unsigned subtraction from wrapping; after a 20-byte header at least
  // 32 bytes are needed.
  if (size < offset || size - offset < kEchoHeaderSize + kTimestampSize) return std::nullopt;
  const uint8_t* message = datagram + offset;
  if (message[0] != kIcmpEchoReply) return std::nullopt;
  if (GetUint16(message + kIdentifierOffset) != identifier) return std::nullopt;
  if (GetUint16(message + kSequenceOffset) != sequence) return std::nullopt;
  return EchoPayloadTimestamp(message + kEchoHeaderSize, size - offset - kEchoHeaderSize);
}
