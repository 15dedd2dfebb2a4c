// Address blocks: the number-to-/24 rule, the demo block kept out, and the
// cross-process lock that keeps parallel ctest processes apart.
#include "testing/farm/address_block.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <thread>

#include "testing/farm/child_process.h"

namespace testfarm_test {
namespace {

using testfarm::AddressBlock;

TEST(AddressBlockTest, NumberMapsToItsOwnSlash24) {
  struct Case {
    int number;
    const char* prefix;
  } cases[] = {{1, "127.0.1"}, {29, "127.0.29"}, {255, "127.0.255"}, {256, "127.1.0"}, {65279, "127.254.255"}};
  for (const Case& c : cases) EXPECT_EQ(AddressBlock::PrefixFor(c.number), c.prefix) << c.number;
  // Only blocks of this folder are claimed here: others belong to suites
  // that may be running right now.
  AddressBlock block = AddressBlock::ForSuite(25);
  EXPECT_EQ(block.Number(), 25);
  EXPECT_EQ(block.Prefix(), "127.0.25");
  EXPECT_EQ(block.Host(2), "127.0.25.2");
  EXPECT_EQ(block.Host(254), "127.0.25.254");
}

TEST(AddressBlockTest, RefusesTheDemoBlockAndNumbersOutsideLoopback) {
  for (int number : {0, -1, 65280}) EXPECT_THROW(AddressBlock::ForSuite(number), std::runtime_error) << number;
  AddressBlock block = AddressBlock::ForSuite(21);
  EXPECT_THROW(block.Host(0), std::runtime_error);
  EXPECT_THROW(block.Host(255), std::runtime_error);
}

// Another process (flock(1), the tool the mirror-farm script uses) cannot
// take a block while this process holds it, and can once it is released.
int TryLockFromAnotherProcess(const std::string& prefix) {
  testfarm::ChildProcess::Launch launch;
  launch.argv = {"/usr/bin/flock", "-n", "-E", "3", "/tmp/norvik-test-blocks/" + prefix + ".lock", "/bin/true"};
  testfarm::ChildProcess flock_tool(launch);
  if (!flock_tool.WaitForExit(std::chrono::seconds(10))) return -1;
  return WEXITSTATUS(flock_tool.ExitStatus());
}

TEST(AddressBlockTest, HoldsTheBlockAgainstOtherProcessesUntilReleased) {
  {
    AddressBlock block = AddressBlock::ForSuite(22);
    AddressBlock same = AddressBlock::ForSuite(22);  // same process: shared, no wait
    EXPECT_EQ(same.Prefix(), block.Prefix());
    EXPECT_EQ(TryLockFromAnotherProcess("127.0.22"), 3);
  }
  EXPECT_EQ(TryLockFromAnotherProcess("127.0.22"), 0);
}

TEST(AddressBlockTest, GivesUpWhenAnotherProcessKeepsTheBlock) {
  testfarm::ChildProcess::Launch launch;
  // One process holds the lock (no helper child that could outlive it).
  launch.argv = {"/bin/bash", "-c", "exec 9>/tmp/norvik-test-blocks/127.0.23.lock && flock 9 && exec sleep 20"};
  AddressBlock::ForSuite(23);  // creates the lock folder and file
  testfarm::ChildProcess holder(launch);
  // Wait until the holder has the lock before asking for it.
  for (int i = 0; i < 100 && TryLockFromAnotherProcess("127.0.23") != 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_THROW(AddressBlock::ForSuite(23, std::chrono::seconds(1)), std::runtime_error);
}

}  // namespace
}  // namespace testfarm_test
