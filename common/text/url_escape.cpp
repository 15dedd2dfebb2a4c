/*
 * Escapes a text in one pass over its bytes, writing one or three characters for each.
 */
#include "common/text/url_escape.h"

namespace {

// Not isalnum(): the result must not depend on the C locale.
bool StaysAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

}  // namespace

std::string UrlEscape(const std::string& text) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and index outside the digits;
    // unsigned, it gives "%E9".
    unsigned char c = static_cast<unsigned char>(ch);
    if (StaysAsIs(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 0x0F]);
    }
  }
  return out;
}
