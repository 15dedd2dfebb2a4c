// The host stand-in of the adapter list and the per-process keeping of the
// identifier: kept once computed, not kept while empty, and the same text for
// threads that ask at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "report/identity/host_network_adapters.h"
#include "report/identity/machine_id.h"

namespace {

class MachineIdHostTest : public ::testing::Test {
 protected:
  void TearDown() override { SetHostNetworkAdaptersForTesting(std::nullopt); }

  static NetworkAdapterList List(std::vector<NetworkAdapterFacts> adapters) {
    NetworkAdapterList list;
    list.read = true;
    list.adapters = std::move(adapters);
    return list;
  }
};

TEST_F(MachineIdHostTest, TheFirstIdentifierIsKept) {
  SetHostNetworkAdaptersForTesting(List({{"3c-52-82-00-00-01", true}, {"00-1a-2b-3c-4d-5e", true}}));
  const int reads = HostNetworkAdapterReadsForTesting();
  EXPECT_EQ(GetMachineId(), "00-1a-2b-3c-4d-5e:3c-52-82-00-00-01");
  EXPECT_EQ(GetMachineId(), "00-1a-2b-3c-4d-5e:3c-52-82-00-00-01");
  // The adapters were listed for the first call only.
  EXPECT_EQ(HostNetworkAdapterReadsForTesting(), reads + 1);
}

TEST_F(MachineIdHostTest, AnEmptyIdentifierIsNotKept) {
  SetHostNetworkAdaptersForTesting(NetworkAdapterList());  // the system listed nothing
  const int reads = HostNetworkAdapterReadsForTesting();
  EXPECT_EQ(GetMachineId(), "");
  EXPECT_EQ(GetMachineId(), "");
  // Each call tried again, and each asked twice (the last resort reads the
  // list afresh).
  EXPECT_EQ(HostNetworkAdapterReadsForTesting(), reads + 4);
  SetHostNetworkAdaptersForTesting(List({{"00-50-56-c0-00-08", false}}));
  EXPECT_EQ(GetMachineId(), "00-50-56-c0-00-08");
}

TEST_F(MachineIdHostTest, ThreadsAskingAtOnceGetOneText) {
  SetHostNetworkAdaptersForTesting(List({{"aa-bb-cc-dd-ee-ff", true}}));
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = GetMachineId(); });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& id : seen) EXPECT_EQ(id, "aa-bb-cc-dd-ee-ff");
}

TEST_F(MachineIdHostTest, SysfsListsPhysicalInterfacesWithoutLoopback) {
  const NetworkAdapterList list = ReadNetworkAdapters();
  ASSERT_TRUE(list.read);
  for (const NetworkAdapterFacts& adapter : list.adapters) {
    EXPECT_NE(adapter.mac_text, "00-00-00-00-00-00");  // the loopback's
    EXPECT_EQ(adapter.mac_text.size(), 17u);
    EXPECT_EQ(adapter.mac_text.find(':'), std::string::npos);
  }
}

}  // namespace
