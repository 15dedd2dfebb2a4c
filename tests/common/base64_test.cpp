#include "common/text/base64.h"

#include <gtest/gtest.h>

namespace {

struct Base64Case {
  const char* bytes;
  const char* text;
};

// RFC 4648, section 10.
const Base64Case kRfc4648Vectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64Test, Rfc4648Vectors) {
  for (const Base64Case& c : kRfc4648Vectors) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Base64Encode(std::string(c.bytes)), c.text);
    std::string decoded = "stale";
    ASSERT_TRUE(Base64Decode(c.text, &decoded));
    EXPECT_EQ(decoded, c.bytes);
  }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // Every length up to a few groups, so each padding form occurs with every
  // byte in every position of a group.
  for (size_t length = 0; length <= all.size(); ++length) {
    std::string bytes = all.substr(256 - length) + all.substr(0, length % 7);
    std::string text = Base64Encode(bytes);
    ASSERT_EQ(text.size() % 4, 0u);
    std::string decoded;
    ASSERT_TRUE(Base64Decode(text, &decoded)) << text;
    ASSERT_EQ(decoded, bytes);
  }
  EXPECT_EQ(Base64Encode("\xfb\xff\xbf", 3), "+/+/");
}

TEST(Base64Test, MachineIdentifierText) {
  EXPECT_EQ(Base64Encode(std::string("00-1a-2b-3c-4d-5e")), "MDAtMWEtMmItM2MtNGQtNWU=");
}

TEST(Base64Test, BadInputIsRejected) {
  const char* const kBadTexts[] = {
      "Zg",          // not a whole group
      "Zg=",         // padding cut short
      "Zm9vY",       // a lone character
      "Z===",        // three padding characters
      "====",        // padding only
      "=Zg=",        // padding first
      "Zg==Zg==",    // padding before the last group
      "Zm=v",        // padding inside a group
      "Zm9v\n",      // line break
      "Zm 9v",       // blank
      "Zm9v Zg==",   // blank between groups
      "Zm-v",        // URL-safe alphabet
      "Zm_v",        // URL-safe alphabet
      "Zh==",        // leftover bits set (canonical form is "Zg==")
      "Zm9=",        // leftover bits set (canonical form is "Zm8=")
      "Zm9v\xc3\xa4",  // non-ASCII
  };
  for (const char* text : kBadTexts) {
    std::string decoded = "unchanged";
    EXPECT_FALSE(Base64Decode(text, &decoded)) << text;
    EXPECT_EQ(decoded, "unchanged") << text;
  }
  EXPECT_FALSE(Base64Decode("Zg==", nullptr));
  std::string with_nul("Zg=\0", 4);
  std::string decoded;
  EXPECT_FALSE(Base64Decode(with_nul, &decoded));
}

}  // namespace
