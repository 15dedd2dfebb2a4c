/*
 * Checks URL escaping: unreserved characters stay, a space becomes a plus, and the other bytes
 * tried become percent codes.
 */
#include "common/text/url_escape.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
  // A std::string, because one case holds a NUL byte, where a C string would end.
  std::string text;
  const char* escaped;
};

const EscapeCase kEscapeCases[] = {
    {"", ""},
    {"AZaz09", "AZaz09"},
    {"-_.~", "-_.~"},
    {" ", "+"},
    {"a b  c", "a+b++c"},
    {"+", "%2B"},
    {"MDAtMWEtMmItM2MtNGQtNWU=", "MDAtMWEtMmItM2MtNGQtNWU%3D"},
    {"a/b+c=", "a%2Fb%2Bc%3D"},
    {"%", "%25"},
    {"?&#", "%3F%26%23"},
    {"*!'()", "%2A%21%27%28%29"},
    {"user@example.com", "user%40example.com"},
    {std::string("\0\x7f", 2), "%00%7F"},
    {"\xc3\xa4\xff", "%C3%A4%FF"},  // byte by byte, upper-case digits
};

TEST(UrlEscapeTest, Table) {
  for (const EscapeCase& c : kEscapeCases) {
    EXPECT_EQ(UrlEscape(c.text), c.escaped) << c.text;
  }
}

}  // namespace
