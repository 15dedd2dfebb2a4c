/*
 * Checks ReplaceEvery against a table of text, placeholder, value and expected result. Together
 * the cases pin down a single pass from left to right: after a match the search goes on behind it
 * in the original text, so inserted text is not searched. An empty placeholder leaves the text as
 * it is.
 */
#include "ui/text/placeholder.h"

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
  const wchar_t* text;
  const wchar_t* placeholder;
  const wchar_t* value;
  const wchar_t* expected;
};

class ReplaceEveryTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceEveryTest, Replaces) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceEvery(c.text, c.placeholder, c.value), c.expected);
}

// XXXX with the placeholder XXX gives 7X: the match at index 0 uses up three characters, and the
// one left is too short to match. Replacing the first 16 characters of
// __PRODUCT_NAME__PRODUCT_NAME__ by two underscores spells the placeholder anew, and that result
// has to stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceEveryTest,
    ::testing::Values(
        ReplaceCase{L"Uninstall __PRODUCT_NAME__", L"__PRODUCT_NAME__", L"Screen Tool", L"Uninstall Screen Tool"},
        ReplaceCase{L"__PRODUCT_NAME__ and __PRODUCT_NAME__", L"__PRODUCT_NAME__", L"A", L"A and A"},
        ReplaceCase{L"__PRODUCT_NAME____PRODUCT_NAME__", L"__PRODUCT_NAME__", L"B", L"BB"},
        ReplaceCase{L"No placeholder.", L"__PRODUCT_NAME__", L"A", L"No placeholder."},
        ReplaceCase{L"Start __PRODUCT_NAME__", L"__PRODUCT_NAME__", L"", L"Start "},
        // A value holding the placeholder is inserted once, never expanded again.
        ReplaceCase{L"Start __PRODUCT_NAME__!", L"__PRODUCT_NAME__", L"__PRODUCT_NAME__ Pro",
                    L"Start __PRODUCT_NAME__ Pro!"},
        ReplaceCase{L"x __PRODUCT_NAME__ y __PRODUCT_NAME__", L"__PRODUCT_NAME__", L"[__PRODUCT_NAME__]",
                    L"x [__PRODUCT_NAME__] y [__PRODUCT_NAME__]"},
        // A value that completes a placeholder with the following text is not expanded either.
        ReplaceCase{L"__PRODUCT_NAME__PRODUCT_NAME__", L"__PRODUCT_NAME__", L"__", L"__PRODUCT_NAME__"},
        ReplaceCase{L"Installation will start automatically in XXX seconds.", L"XXX", L"30",
                    L"Installation will start automatically in 30 seconds."},
        ReplaceCase{L"XXXX", L"XXX", L"7", L"7X"},
        ReplaceCase{L"About XXX seconds left", L"XXX", L"XXXX", L"About XXXX seconds left"},
        ReplaceCase{L"unchanged", L"", L"value", L"unchanged"}));

}  // namespace
