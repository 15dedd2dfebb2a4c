#include "report/identity/machine_id.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "report/identity/network_adapters.h"

namespace {

constexpr std::array<const char*, 9> kVirtualAdapterPrefixes = {
    "00-05-69", "00-0C-29", "00-50-56", "00-1c-14", "00-1C-42", "00-03-FF", "00-0F-4B", "00-16-3E", "08-00-27",
};

std::mutex g_machine_id_mutex;
std::string g_machine_id;

void AppendMac(std::string& joined, const std::string& mac_text) {
  if (!joined.empty()) joined += ':';
  joined += mac_text;
}

std::string JoinPhysical(const std::vector<NetworkAdapterFacts>& adapters) {
  std::string joined;
  for (const NetworkAdapterFacts& adapter : adapters) {
    if (adapter.physical) AppendMac(joined, adapter.mac_text);
  }
  return joined;
}

std::string JoinLeading(const std::vector<NetworkAdapterFacts>& adapters, bool skip_virtual) {
  std::string joined;
  const size_t count = std::min(adapters.size(), kMachineIdLeadingAdapters);
  for (size_t i = 0; i < count; ++i) {
    if (skip_virtual && HasVirtualAdapterPrefix(adapters[i].mac_text)) continue;
    AppendMac(joined, adapters[i].mac_text);
  }
  return joined;
}

// The physical adapters, else the leading ones without a virtual prefix.
std::string PreferredMacs(const std::vector<NetworkAdapterFacts>& adapters) {
  std::string id = JoinPhysical(adapters);
  if (id.empty()) id = JoinLeading(adapters, true);
  return id;
}

std::string ComputeMachineId() {
  std::string id = PreferredMacs(ReadNetworkAdapters().adapters);
  // The last resort reads the list afresh, and only when it is needed.
  if (id.empty()) id = JoinLeading(ReadNetworkAdapters().adapters, false);
  return SortMacList(id);
}

}  // namespace

std::string MacText(const uint8_t* address) {
  char text[18];
  std::snprintf(text, sizeof(text), "%02x-%02x-%02x-%02x-%02x-%02x", address[0], address[1], address[2], address[3],
                address[4], address[5]);
  return text;
}

bool HasVirtualAdapterPrefix(const std::string& mac_text) {
  for (const char* prefix : kVirtualAdapterPrefixes) {
    if (mac_text.find(prefix) != std::string::npos) return true;
  }
  return false;
}

std::string SortMacList(const std::string& joined) {
  if (joined.find(':') == std::string::npos) return joined;
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    const size_t colon = joined.find(':', from);
    pieces.push_back(joined.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  std::sort(pieces.begin(), pieces.end());
  std::string sorted;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) sorted += ':';
    sorted += pieces[i];
  }
  return sorted;
}

std::string ComposeMachineId(const std::vector<NetworkAdapterFacts>& adapters,
                             const std::vector<NetworkAdapterFacts>& fallback) {
  std::string id = PreferredMacs(adapters);
  if (id.empty()) id = JoinLeading(fallback, false);
  return SortMacList(id);
}

std::string GetMachineId() {
  std::lock_guard<std::mutex> lock(g_machine_id_mutex);
  if (g_machine_id.empty()) g_machine_id = ComputeMachineId();
  return g_machine_id;
}

void ForgetKeptMachineIdForTesting() {
  std::lock_guard<std::mutex> lock(g_machine_id_mutex);
  g_machine_id.clear();
}

bool PnpInstanceIdMeansPhysical(const std::string& pnp_instance_id) {
  return pnp_instance_id.compare(0, 4, ";PCI") == 0;
}

bool ClassKeyMeansPhysical(const std::string& net_cfg_instance_id, uint32_t characteristics,
                           const std::string& adapter_name) {
  constexpr uint32_t kPhysicalAdapterBit = 0x4;
  return net_cfg_instance_id == adapter_name && (characteristics & kPhysicalAdapterBit) != 0;
}
