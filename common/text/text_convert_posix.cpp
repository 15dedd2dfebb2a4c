/*
 * Converts between UTF-8 and wide text by hand, independent of the C locale. One decoder and one
 * encoder serve all the named conversions, so the ANSI, OEM and UTF-8 names behave alike here.
 * Input that either one rejects becomes U+FFFD and the loop goes on; no failure is reported.
 */
#include "common/text/text_convert.h"

namespace {

// Decodes UTF-8 into code points (UTF-32 wchar_t on POSIX); malformed
// sequences become U+FFFD so that no input can make the decoder overrun.
std::wstring DecodeUtf8(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the number of bytes that follow; -1 marks a byte that cannot
    // start a character.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    // i + extra is the index of the character's last byte, so this also catches a character cut
    // off by the end of the text.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: for E2 82 AC it is 0x0F, leaving 2, and the
    // loop then builds 0x82 and 0x20AC.
    uint32_t cp = extra == 0 ? lead : (lead & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so E2 41 42 still yields "AB" after the replacement.
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(cp));
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string EncodeUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    uint32_t cp = static_cast<uint32_t>(wc);
    // Surrogates and values past 0x10FFFF have no valid UTF-8 form.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

std::wstring AnsiToWide(const std::string& text) { return DecodeUtf8(text); }
std::string WideToAnsi(const std::wstring& text) { return EncodeUtf8(text); }
std::wstring OemToWide(const std::string& text) { return DecodeUtf8(text); }
std::string WideToOem(const std::wstring& text) { return EncodeUtf8(text); }
std::wstring Utf8ToWide(const std::string& text) { return DecodeUtf8(text); }
std::string WideToUtf8(const std::wstring& text) { return EncodeUtf8(text); }

std::filesystem::path FsPath(const std::wstring& path) { return std::filesystem::path(EncodeUtf8(path)); }
