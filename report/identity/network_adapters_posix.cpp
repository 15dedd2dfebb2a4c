#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "report/identity/host_network_adapters.h"
#include "report/identity/network_adapters.h"

namespace {

constexpr char kNetClassFolder[] = "/sys/class/net/";
constexpr char kVirtualDevicesFolder[] = "/sys/devices/virtual/";

std::mutex g_stand_in_mutex;
std::optional<NetworkAdapterList> g_stand_in;
int g_reads = 0;

std::string ReadFirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// "02:fc:00:00:00:01" as the identifier's "02-fc-00-00-00-01".
std::string MacTextFromSysfs(const std::string& address) {
  std::string text = address;
  std::replace(text.begin(), text.end(), ':', '-');
  return text;
}

struct Interface {
  long index = 0;
  NetworkAdapterFacts facts;
};

std::optional<Interface> ReadInterface(const std::string& name) {
  const std::string folder = kNetClassFolder + name;
  const std::string address = ReadFirstLine(folder + "/address");
  // Six bytes as "xx:xx:xx:xx:xx:xx"; tunnels and other link types differ.
  if (address.size() != 17) return std::nullopt;
  std::error_code error;
  const std::string device = std::filesystem::canonical(folder, error).string();
  Interface found;
  found.index = std::strtol(ReadFirstLine(folder + "/ifindex").c_str(), nullptr, 10);
  found.facts.mac_text = MacTextFromSysfs(address);
  found.facts.physical = !error && device.rfind(kVirtualDevicesFolder, 0) != 0;
  return found;
}

NetworkAdapterList ReadSysfsAdapters() {
  NetworkAdapterList list;
  std::error_code error;
  std::filesystem::directory_iterator entry(kNetClassFolder, error);
  if (error) return list;
  std::vector<Interface> interfaces;
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name == "lo") continue;
    if (std::optional<Interface> found = ReadInterface(name)) interfaces.push_back(*found);
  }
  // The system's own order: by interface index.
  std::sort(interfaces.begin(), interfaces.end(),
            [](const Interface& a, const Interface& b) { return a.index < b.index; });
  list.read = true;
  for (const Interface& found : interfaces) list.adapters.push_back(found.facts);
  return list;
}

}  // namespace

NetworkAdapterList ReadNetworkAdapters() {
  {
    std::lock_guard<std::mutex> lock(g_stand_in_mutex);
    ++g_reads;
    if (g_stand_in) return *g_stand_in;
  }
  return ReadSysfsAdapters();
}

void SetHostNetworkAdaptersForTesting(std::optional<NetworkAdapterList> adapters) {
  {
    std::lock_guard<std::mutex> lock(g_stand_in_mutex);
    g_stand_in = std::move(adapters);
  }
  ForgetKeptMachineIdForTesting();
}

int HostNetworkAdapterReadsForTesting() {
  std::lock_guard<std::mutex> lock(g_stand_in_mutex);
  return g_reads;
}
