/*
 * Converts bytes to padded Base64 text and back, moving three bytes or four characters at a time
 * through a 24-bit group. Decoding is strict: the length must be a multiple of four, padding may
 * stand only at the end, and whitespace is rejected. The caller's string is replaced only after
 * the whole text has decoded, so a failure leaves it as it was.
 */
#include "common/text/base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotInAlphabet;
}

// Decodes one 4-character group; `last` allows "=" padding in it.
bool DecodeGroup(const char* group, bool last, std::string* out) {
  int padding = 0;
  // An '=' in any other place is not counted as padding; it reaches SextetOf and fails the group.
  if (last && group[3] == '=') padding = group[2] == '=' ? 2 : 1;
  uint32_t bits = 0;
  for (int i = 0; i < 4 - padding; ++i) {
    int sextet = SextetOf(group[i]);
    if (sextet == kNotInAlphabet) return false;
    bits = (bits << 6) | static_cast<uint32_t>(sextet);
  }
  // Lines the sextets up at the top of the 24 bits: "TQ==" reads 19 and 16, giving 0x4D0, and the
  // shift by 12 makes 0x4D0000, the byte 'M'.
  bits <<= 6 * padding;
  // Bits below the last whole byte must be zero, or two texts would decode
  // to the same bytes.
  if (padding == 2 && (bits & 0xFFFF) != 0) return false;
  if (padding == 1 && (bits & 0xFF) != 0) return false;
  out->push_back(static_cast<char>(bits >> 16));
  if (padding < 2) out->push_back(static_cast<char>(bits >> 8));
  if (padding < 1) out->push_back(static_cast<char>(bits));
  return true;
}

}  // namespace

std::string Base64Encode(const void* data, size_t size) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    uint32_t bits = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    out.push_back(kAlphabet[(bits >> 18) & 0x3F]);
    out.push_back(kAlphabet[(bits >> 12) & 0x3F]);
    out.push_back(kAlphabet[(bits >> 6) & 0x3F]);
    out.push_back(kAlphabet[bits & 0x3F]);
  }
  size_t rest = size - i;
  if (rest > 0) {
    // Missing bytes count as zero, which leaves the unused low bits clear as DecodeGroup demands.
    uint32_t bits = uint32_t{in[i]} << 16;
    if (rest == 2) bits |= uint32_t{in[i + 1]} << 8;
    out.push_back(kAlphabet[(bits >> 18) & 0x3F]);
    out.push_back(kAlphabet[(bits >> 12) & 0x3F]);
    out.push_back(rest == 2 ? kAlphabet[(bits >> 6) & 0x3F] : '=');
    out.push_back('=');
  }
  return out;
}

std::string Base64Encode(const std::string& bytes) { return Base64Encode(bytes.data(), bytes.size()); }

bool Base64Decode(const std::string& text, std::string* out) {
  // Empty text passes this test and decodes to no bytes.
  if (out == nullptr || text.size() % 4 != 0) return false;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    if (!DecodeGroup(text.data() + i, i + 4 == text.size(), &bytes)) return false;
  }
  *out = std::move(bytes);
  return true;
}
