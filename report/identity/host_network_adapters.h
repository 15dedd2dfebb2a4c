#pragma once
// The host stand-in's test hook (network_adapters_posix.cpp). Host builds only.
//
// Threads: guarded by a mutex; tests set it before the code under test asks.
#include <optional>
#include <vector>

#include "report/identity/network_adapters.h"

// Replaces what ReadNetworkAdapters answers (and forgets the kept machine
// identifier); std::nullopt goes back to reading /sys/class/net.
void SetHostNetworkAdaptersForTesting(std::optional<NetworkAdapterList> adapters);

// How many times ReadNetworkAdapters has been called in this process.
int HostNetworkAdapterReadsForTesting();
