// The faults a test deployment lets its tests put into the install flow.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/install/injected_faults.h"

namespace {

// Runs fault texts, given as entries separated by commas, through InjectedFaults and drains what
// each one holds. A case pairs a text with the number of engine failures and the list of elevation
// errors it should yield. The test takes all engine failures first, then all elevation errors, and
// asks each kind once more than expected, so the two kinds must be stored apart and run out
// independently.
struct FaultCase {
  const char* text;
  int engine_failures;
  std::vector<unsigned long> elevation_errors;  // in the order they are taken
};

class InjectedFaultsTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(InjectedFaultsTest, EachFaultIsTakenOnceInOrder) {
  const FaultCase& c = GetParam();
  InjectedFaults faults{std::string(c.text)};
  for (int i = 0; i < c.engine_failures; ++i) EXPECT_TRUE(faults.TakeEngineFailure()) << i;
  EXPECT_FALSE(faults.TakeEngineFailure()) << "more engine failures than given";
  for (unsigned long error : c.elevation_errors) EXPECT_EQ(std::optional<unsigned long>(error), faults.TakeElevationError());
  EXPECT_EQ(std::nullopt, faults.TakeElevationError()) << "more elevation errors than given";
}

// In the mixed text two engine failures come out although an elevation error stands before them,
// and the errors then follow as 2, 1223. In the malformed text just elevation:5 counts: a capital
// letter or a trailing space spoils "engine", and the ten-digit number is refused.
INSTANTIATE_TEST_SUITE_P(Texts, InjectedFaultsTest,
                         ::testing::Values(FaultCase{"", 0, {}},
                                           FaultCase{"engine", 1, {}},
                                           FaultCase{"elevation:1223,elevation:1223", 0, {1223, 1223}},
                                           FaultCase{"elevation:2,engine,elevation:1223,engine", 2, {2, 1223}},
                                           // Malformed entries are ignored, the rest still counts.
                                           FaultCase{"elevation:,elevation:x1,elevation:-5,Engine,engine ,,"
                                                     "elevation:1234567890,elevation:5",
                                                     0, {5}}));

TEST(InjectedFaultsTest, NoneWithoutTheVariable) {
  InjectedFaults none;
  EXPECT_FALSE(none.TakeEngineFailure());
  EXPECT_EQ(std::nullopt, none.TakeElevationError());
}

}  // namespace
