// The machine identifier's text: MAC formatting, the virtual-vendor filter
// with its case-sensitive quirk, the order of preference between physical
// adapters, candidates and the last resort, and the sorting.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "report/identity/machine_id.h"
#include "report/identity/network_adapters.h"

namespace {

// Checks the steps that turn adapter facts into the identifier's text: formatting an address,
// testing it for a virtual prefix, choosing adapters and sorting the joined result. These steps
// get literal inputs and are compared with exact strings or flags, so their outcome does not
// depend on the adapters of the machine running the suite. The last test instead goes through
// GetMachineId, where the value cannot be known in advance, and so checks its shape, its order and
// that a second call agrees.
TEST(MachineIdTest, MacTextIsLowerCaseHexJoinedByDashes) {
  // The leading 0x00 shows that a small byte keeps two digits, and 0x1A that letters come out in
  // lower case.
  const uint8_t address[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  EXPECT_EQ(MacText(address), "00-1a-2b-3c-4d-5e");
  const uint8_t all_ones[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(MacText(all_ones), "ff-ff-ff-ff-ff-ff");
}

// The false rows matter beyond this test: 00-0c-29-12-34-56 passes the filter and therefore
// appears in a composed identifier below.
TEST(MachineIdTest, VirtualPrefixesMatchOnlyWhereCaseAllows) {
  const struct {
    const char* mac;
    bool is_virtual;
  } cases[] = {
      {"00-05-69-00-00-01", true},
      {"00-50-56-c0-00-08", true},
      {"00-1c-14-00-00-01", true},
      {"08-00-27-aa-bb-cc", true},
      // Written with upper-case letters, these prefixes never match the
      // lower-case text.
      {"00-0c-29-12-34-56", false},
      {"00-1c-42-00-00-01", false},
      {"00-03-ff-00-00-01", false},
      {"00-0f-4b-00-00-01", false},
      {"00-16-3e-00-00-01", false},
      // A substring test: the prefix may sit anywhere in the text.
      {"aa-00-50-56-bb-cc", true},
      {"3c-52-82-00-00-01", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mac);
    EXPECT_EQ(HasVirtualAdapterPrefix(c.mac), c.is_virtual);
  }
}

NetworkAdapterFacts Physical(const char* mac) { return NetworkAdapterFacts{mac, true}; }
NetworkAdapterFacts Other(const char* mac) { return NetworkAdapterFacts{mac, false}; }

// Limits apply before filtering and sorting. With no physical adapter, the first three entries are
// 00-50-56, 00-0c-29 and 02-00; the filter drops the first, and the fourth, 01-00, does not move
// up to replace it. The last resort likewise leaves out its fourth address, although
// 00-00-00-00-00-04 would sort first.
TEST(MachineIdTest, ComposedFromPhysicalThenCandidatesThenTheFirstThree) {
  const struct {
    const char* name;
    std::vector<NetworkAdapterFacts> adapters;
    // Stands for the list read again; rows that must not need it leave it empty, so falling
    // through to it could not yield their expected text.
    std::vector<NetworkAdapterFacts> fallback;
    const char* expected;
  } cases[] = {
      {"two physical adapters, sorted",
       {Physical("3c-52-82-00-00-01"), Physical("00-1a-2b-3c-4d-5e")},
       {},
       "00-1a-2b-3c-4d-5e:3c-52-82-00-00-01"},
      {"physical ones anywhere in the list; other adapters ignored",
       {Other("aa-aa-aa-aa-aa-aa"), Other("bb-bb-bb-bb-bb-bb"), Other("cc-cc-cc-cc-cc-cc"),
        Physical("dd-dd-dd-dd-dd-dd")},
       {},
       "dd-dd-dd-dd-dd-dd"},
      {"no physical: the first three without a virtual prefix",
       {Other("00-50-56-c0-00-08"), Other("00-0c-29-12-34-56"), Other("02-00-00-00-00-09"),
        Other("01-00-00-00-00-00")},
       {},
       "00-0c-29-12-34-56:02-00-00-00-00-09"},
      {"only a virtual adapter: taken unfiltered from the list read again",
       {Other("00-50-56-c0-00-08")},
       {Other("00-50-56-c0-00-08")},
       "00-50-56-c0-00-08"},
      {"last resort joins the first three",
       {Other("08-00-27-00-00-03"), Other("00-50-56-00-00-02"), Other("00-05-69-00-00-01"),
        Other("00-00-00-00-00-04")},
       {Other("08-00-27-00-00-03"), Other("00-50-56-00-00-02"), Other("00-05-69-00-00-01"),
        Other("00-00-00-00-00-04")},
       "00-05-69-00-00-01:00-50-56-00-00-02:08-00-27-00-00-03"},
      {"no adapters at all", {}, {}, ""},
      {"the same address twice stays twice",
       {Physical("aa-00-00-00-00-01"), Physical("aa-00-00-00-00-01")},
       {},
       "aa-00-00-00-00-01:aa-00-00-00-00-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComposeMachineId(c.adapters, c.fallback), c.expected);
  }
}

// Entries are split at the colons and joined again in order; '9' (0x39) comes before 'a' (0x61),
// so 90-... precedes a0-....
TEST(MachineIdTest, SortingIsByteWiseOverTheWholeText) {
  EXPECT_EQ(SortMacList(""), "");
  EXPECT_EQ(SortMacList("ff-00-00-00-00-00"), "ff-00-00-00-00-00");
  EXPECT_EQ(SortMacList("b:a:c"), "a:b:c");
  EXPECT_EQ(SortMacList("3c-52-82-00-00-01:00-1a-2b-3c-4d-5e"), "00-1a-2b-3c-4d-5e:3c-52-82-00-00-01");
  // Digits sort before letters.
  EXPECT_EQ(SortMacList("a0-00-00-00-00-00:90-00-00-00-00-00"), "90-00-00-00-00-00:a0-00-00-00-00-00");
}

TEST(MachineIdTest, WindowsRegistryRulesForPhysicalAdapters) {
  // The leading semicolon is part of the match: the same kind of id without it is refused, as is a
  // text that ends before the whole prefix.
  EXPECT_TRUE(PnpInstanceIdMeansPhysical(";PCI\\VEN_8086"));
  EXPECT_FALSE(PnpInstanceIdMeansPhysical("PCI\\VEN_8086&DEV_100E"));
  EXPECT_FALSE(PnpInstanceIdMeansPhysical(";PC"));
  EXPECT_FALSE(PnpInstanceIdMeansPhysical(""));

  const std::string name = "{1A2B3C4D-0000-1111-2222-333344445555}";
  // 0x84 is 0x80 plus 0x04, so the 0x04 bit counts even when other bits are set.
  EXPECT_TRUE(ClassKeyMeansPhysical(name, 0x84, name));
  EXPECT_FALSE(ClassKeyMeansPhysical(name, 0x80, name));  // not the physical bit
  EXPECT_FALSE(ClassKeyMeansPhysical("{1a2b3c4d-0000-1111-2222-333344445555}", 0x4, name));  // case matters
}

// Whatever the machine, the identifier has the documented shape.
TEST(MachineIdTest, ThisMachinesIdentifierIsWellFormed) {
  const std::string id = GetMachineId();
  // An empty identifier is a valid result without adapters, but the pattern below needs at least
  // one address.
  if (id.empty()) GTEST_SKIP() << "no network adapter here";
  const std::regex shape("[0-9a-f]{2}(-[0-9a-f]{2}){5}(:[0-9a-f]{2}(-[0-9a-f]{2}){5})*");
  EXPECT_TRUE(std::regex_match(id, shape)) << id;
  // Sorting a sorted list changes nothing, so equality proves the identifier was already in order.
  EXPECT_EQ(SortMacList(id), id);
  EXPECT_EQ(GetMachineId(), id);
}

}  // namespace
