#pragma once
// The system's side of the machine identifier: the network adapters in the
// order the system lists them, with their MAC text and whether each is a
// physical card.
//
// Windows (network_adapters_win.cpp): GetAdaptersInfo, and for each adapter
// its network connection key ("PnpInstanceID" beginning with ";PCI") or its
// class key ("Characteristics" with the physical bit 0x4). Host builds
// (network_adapters_posix.cpp): the interfaces of /sys/class/net by index,
// without the loopback, physical when they sit on a bus rather than under
// /sys/devices/virtual; tests may replace the list (host_network_adapters.h).
//
// Threads: any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "report/identity/machine_id.h"

struct NetworkAdapterList {
  bool read = false;  // false when the system could not list adapters
  std::vector<NetworkAdapterFacts> adapters;
};

NetworkAdapterList ReadNetworkAdapters();

// --- Pure logic of the Windows test, kept portable so it is tested everywhere

// A connection key's "PnpInstanceID" marks a physical adapter when its first
// four characters are ";PCI".
bool PnpInstanceIdMeansPhysical(const std::string& pnp_instance_id);

// A network class sub-key describes a physical adapter named `adapter_name`
// when its "NetCfgInstanceId" equals the name exactly (case-sensitive) and
// its "Characteristics" has bit 0x4.
bool ClassKeyMeansPhysical(const std::string& net_cfg_instance_id, uint32_t characteristics,
                           const std::string& adapter_name);
