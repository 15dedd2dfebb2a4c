/*
 * Parses a language table held in memory into key and text pairs, one line at a time. Each line
 * that is neither blank nor a comment is split at its first tab, then its key, encoding and
 * escapes are checked in that order, and the text is converted to wide characters last. Helpers
 * report failure as a reason string, empty meaning success, and the outer loop adds the line
 * number and carries on with the next line.
 */
#include "ui/text/language_table.h"

#include <cstdint>

#include "common/text/text_convert.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Strict UTF-8 check (no overlong forms, no surrogates, nothing past U+10FFFF):
// the shipped tables must decode to exactly what their authors wrote.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, cp = lead & 0x07;
    } else {
      return false;
    }
    // `i + extra` is the index of the sequence's last byte, so the loop below stays inside the
    // text.
    if (i + extra >= text.size()) return false;  // sequence cut off by the end
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (c & 0x3F);
    }
    // `min` rejects overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence must
    // reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool ParseKey(std::string_view digits, TextKey* key) {
  // Three digits cap the value at 999, so it cannot overflow; leading zeros pass, "007" being key
  // 7.
  if (digits.empty() || digits.size() > 3) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value >= kTextKeyCount) return false;
  *key = value;
  return true;
}

// Resolves the escapes of one text; returns an error reason or empty.
std::string Unescape(std::string_view raw, std::string* out) {
  // Working on bytes is sound because UTF-8 sequences of several bytes hold no byte below 0x80, so
  // none can look like a tab or backslash.
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\t') return "tab inside the text (write \\t)";
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (i + 1 == raw.size()) return "backslash at the end of the text";
    switch (raw[++i]) {
      case 'n': out->push_back('\n'); break;
      case 't': out->push_back('\t'); break;
      case 's': out->push_back(' '); break;
      case '\\': out->push_back('\\'); break;
      default: return std::string("unknown escape \\") + raw[i];
    }
  }
  // Tested after the escapes are resolved, so a text of just "\s" counts as one space, not as
  // empty.
  return out->empty() ? "empty text" : "";
}

// Parses one non-comment line; returns an error reason or empty.
std::string ParseLine(std::string_view line, TextPair* pair) {
  size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return "no tab between key and text";
  if (!ParseKey(line.substr(0, tab), &pair->key)) return "key is not a number from 0 to 92";
  std::string_view raw = line.substr(tab + 1);
  if (!IsValidUtf8(raw)) return "text is not valid UTF-8";
  std::string text;
  std::string error = Unescape(raw, &text);
  if (!error.empty()) return error;
  pair->text = Utf8ToWide(text);
  return "";
}

}  // namespace

LanguageTable ParseLanguageTable(std::string_view source) {
  LanguageTable table;
  if (source.substr(0, kByteOrderMark.size()) == kByteOrderMark) source.remove_prefix(kByteOrderMark.size());
  int line_number = 0;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    // Without a final line feed `end` is npos and `end + 1` would wrap to 0, removing nothing and
    // looping for good.
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    TextPair pair;
    std::string error = ParseLine(line, &pair);
    if (error.empty()) {
      table.pairs.push_back(std::move(pair));
    } else {
      table.errors.push_back("line " + std::to_string(line_number) + ": " + error);
    }
  }
  return table;
}
