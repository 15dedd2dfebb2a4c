#pragma once
// One language table: the (key, text) pairs of a language in file order.
//
// Table file format (UTF-8, one pair per line, see tables/*.txt):
//   - a line whose first character is '#' is a comment; empty lines are skipped;
//   - every other line is  <key> TAB <text>  where <key> is a decimal number
//     0-92 and <text> is the rest of the line up to the line end (CR LF or LF);
//   - inside <text> a backslash starts an escape: "\n" line break, "\t" tab,
//     "\s" space (for a leading or trailing space an editor might strip),
//     "\\" backslash. Any other escape, a raw tab inside the text, an empty
//     text or invalid UTF-8 is an error;
//   - a key may appear more than once; the loader applies pairs in file order,
//     so the later pair wins.
// A UTF-8 byte-order mark at the start is ignored.
//
// Parsing is a pure function: thread-safe, never throws for malformed input.
// A line with an error is left out of the pairs and reported in `errors`.
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/text_key.h"

struct TextPair {
  TextKey key = 0;
  std::wstring text;
};

struct LanguageTable {
  std::vector<TextPair> pairs;        // file order, duplicates kept
  std::vector<std::string> errors;    // "line N: reason", empty when the file is sound
};

LanguageTable ParseLanguageTable(std::string_view utf8_source);
