#pragma once
// The machine identifier (`GetMachineId`) sent with every statistics report
// and token-service request: the MAC addresses of the physical network
// adapters, each "%02x-%02x-%02x-%02x-%02x-%02x", sorted as texts and joined
// by ":".
//
// When no adapter counts as physical, the first three adapters whose MAC has
// no virtual-machine vendor prefix are used; when there are none of those
// either, the MACs of the first three adapters as they come. The text is
// computed once per process and kept; an empty text is not kept, so a later
// call tries again.
//
// Threads: GetMachineId may be called from any thread; the first computation
// is guarded so the kept text is built once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the identifier is built from, per adapter, in the order the system
// lists them.
struct NetworkAdapterFacts {
  std::string mac_text;   // MacText of its address
  bool physical = false;  // a real network card, as the system describes it
};

std::string GetMachineId();

// --- Pure logic ---------------------------------------------------------------

// How many adapters from the start of the list may enter the fallback
// candidates, and how many the last resort joins.
constexpr size_t kMachineIdLeadingAdapters = 3;

// Six bytes as "%02x-%02x-%02x-%02x-%02x-%02x" (lower case).
std::string MacText(const uint8_t* address);

// True when the text contains one of the virtual-adapter vendor prefixes
// "00-05-69", "00-0C-29", "00-50-56", "00-1c-14", "00-1C-42", "00-03-FF",
// "00-0F-4B", "00-16-3E", "08-00-27". The test is case-sensitive on the
// lower-case MAC text, so only the prefixes written in lower case or without
// letters can match; the identifier of existing installations depends on
// exactly this.
bool HasVirtualAdapterPrefix(const std::string& mac_text);

// The identifier for an adapter list: the physical adapters' MACs; else the
// candidates (first three, virtual prefixes left out); else the first three
// of `fallback` (the list read once more) unfiltered. Sorted and joined.
std::string ComposeMachineId(const std::vector<NetworkAdapterFacts>& adapters,
                             const std::vector<NetworkAdapterFacts>& fallback);

// Splits at ":", sorts the pieces byte-wise and joins them with ":" again.
std::string SortMacList(const std::string& joined);

// Drops the kept identifier (tests that change the adapters).
void ForgetKeptMachineIdForTesting();
