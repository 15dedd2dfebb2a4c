// The install identifier and the icon-size figures of the registration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "app/register/install_identifier.h"
#include "app/register/shell_icon_size.h"

namespace {

// Known digests of the 1024 bytes, so the byte order of the values counts.
TEST(InstallIdentifier, DigestOfLittleEndianValues) {
  // Draws that are all zero look the same in either byte order, so this digest fixes the amount of
  // data but not the order.
  EXPECT_EQ(InstallIdentifierFrom([] { return 0; }), "0f343b0931126a20f133d67c2b018a3b");
  // The counter is captured by reference, so the draws run 0, 1, 2 and so on even if the callable
  // is copied. These differing values are what make the byte order visible in the digest.
  int next = 0;
  EXPECT_EQ(InstallIdentifierFrom([&next] { return next++; }), "bb45a329f7bb0fa0d104d2b70b0a9f49");
}

TEST(InstallIdentifier, LowerCaseHexOfThirtyTwoDigits) {
  const std::string id = NewInstallIdentifier(12345);
  // Checked first because an empty text would pass the search for foreign characters below.
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
}

TEST(InstallIdentifier, FollowsTheSeed) {
  const std::string first = NewInstallIdentifier(1);
  // The second call must start the sequence again from the seed instead of carrying on where the
  // first one stopped.
  EXPECT_EQ(NewInstallIdentifier(1), first);
  EXPECT_NE(NewInstallIdentifier(2), first);
}

// The registration draws on the install thread: the seed must count there,
// whatever the thread's generator did before (the Windows runtime keeps one
// per thread).
TEST(InstallIdentifier, SameSeedSameIdentifierOnAnyThread) {
  const std::string here = NewInstallIdentifier(1734000000u);
  std::string there;
  std::thread([&there] {
    // Moves this thread's generator off its starting state, so the identifiers match only if the
    // call seeds the generator itself, on this thread.
    std::rand();
    there = NewInstallIdentifier(1734000000u);
  }).join();
  EXPECT_EQ(there, here);
  std::string other_seed;
  // Joining before the comparison makes the thread's write to other_seed visible here.
  std::thread([&other_seed] { other_seed = NewInstallIdentifier(1734000001u); }).join();
  EXPECT_NE(other_seed, here);
}

struct SizeCase {
  // Empty stands for a value that is missing from the registry, as opposed to one that is there
  // with an empty text.
  std::optional<std::string> value;
  int saved;
  const char* bumped;
  const char* restored;
};

class ShellIconSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ShellIconSize, SavedAndWritten) {
  const SizeCase& c = GetParam();
  // The two functions are chained as in use: the text becomes a number first, and both texts to
  // write come from that number.
  const int saved = SavedShellIconSize(c.value);
  EXPECT_EQ(saved, c.saved);
  const ShellIconSizeTexts writes = ShellIconSizeWrites(saved);
  EXPECT_EQ(writes.bumped, c.bumped);
  EXPECT_EQ(writes.restored, c.restored);
}

// Anything that gives no usable positive size falls back to 32. Leading digits are enough, so
// "24px" counts as 24. 2147483647 fits an int but falls back as well, because the bumped size is
// one more and would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, ShellIconSize,
                         testing::Values(SizeCase{std::string("48"), 48, "49", "48"},
                                         SizeCase{std::nullopt, 32, "33", "32"},
                                         SizeCase{std::string(""), 32, "33", "32"},
                                         SizeCase{std::string("0"), 32, "33", "32"},
                                         SizeCase{std::string("-16"), 32, "33", "32"},
                                         SizeCase{std::string("big"), 32, "33", "32"},
                                         SizeCase{std::string("24px"), 24, "25", "24"},
                                         SizeCase{std::string("2147483647"), 32, "33", "32"},
                                         SizeCase{std::string("99999999999"), 32, "33", "32"}));

}  // namespace
