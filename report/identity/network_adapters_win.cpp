#include "common/system/windows_headers.h"
// After <windows.h>: the IP helper's adapter list.
#include <iphlpapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/system/win_handles.h"
#include "report/identity/network_adapters.h"

namespace {

constexpr char kConnectionKeyBase[] =
    "SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";
constexpr char kNetworkClassKey[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}";

ScopedRegKey OpenMachineKey(const std::string& path) {
  ScopedRegKey key;
  if (::RegOpenKeyA(HKEY_LOCAL_MACHINE, path.c_str(), key.receive()) != ERROR_SUCCESS) key.reset();
  return key;
}

bool ReadText(HKEY key, const char* name, std::string* text) {
  char value[1024] = {};
  DWORD size = sizeof(value) - 1;
  DWORD type = 0;
  if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
    return false;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  value[std::min<DWORD>(size, sizeof(value) - 1)] = '\0';
  *text = value;
  return true;
}

bool ReadDword(HKEY key, const char* name, uint32_t* number) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD type = 0;
  if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
    return false;
  }
  if (type != REG_DWORD) return false;
  *number = value;
  return true;
}

bool ConnectionKeySaysPhysical(const std::string& adapter_name) {
  ScopedRegKey key = OpenMachineKey(std::string(kConnectionKeyBase) + adapter_name + "\\Connection");
  std::string pnp_instance_id;
  return key && ReadText(key.get(), "PnpInstanceID", &pnp_instance_id) && PnpInstanceIdMeansPhysical(pnp_instance_id);
}

bool ClassKeysSayPhysical(const std::string& adapter_name) {
  ScopedRegKey class_key = OpenMachineKey(kNetworkClassKey);
  if (!class_key) return false;
  DWORD sub_key_count = 0;
  if (::RegQueryInfoKeyA(class_key.get(), nullptr, nullptr, nullptr, &sub_key_count, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  for (DWORD i = 0; i < sub_key_count; ++i) {
    char sub_key_name[MAX_PATH + 1] = {};
    if (::RegEnumKeyA(class_key.get(), i, sub_key_name, sizeof(sub_key_name)) != ERROR_SUCCESS) continue;
    ScopedRegKey sub_key = OpenMachineKey(std::string(kNetworkClassKey) + "\\" + sub_key_name);
    std::string instance_id;
    uint32_t characteristics = 0;
    if (sub_key && ReadText(sub_key.get(), "NetCfgInstanceId", &instance_id) &&
        ReadDword(sub_key.get(), "Characteristics", &characteristics) &&
        ClassKeyMeansPhysical(instance_id, characteristics, adapter_name)) {
      return true;
    }
  }
  return false;
}

// GetAdaptersInfo into a buffer of one record, grown once to the size it
// asks for.
bool ReadAdapterInfo(std::vector<unsigned char>* buffer) {
  ULONG size = sizeof(IP_ADAPTER_INFO);
  buffer->assign(size, 0);
  DWORD result = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer->data()), &size);
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer->assign(size, 0);
    result = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer->data()), &size);
  }
  return result == ERROR_SUCCESS;
}

}  // namespace

NetworkAdapterList ReadNetworkAdapters() {
  NetworkAdapterList list;
  std::vector<unsigned char> buffer;
  // A failure is noted only on a debug channel this program never turns on;
  // the identifier then comes from the fallback.
  if (!ReadAdapterInfo(&buffer)) return list;
  list.read = true;
  for (const IP_ADAPTER_INFO* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    NetworkAdapterFacts facts;
    facts.mac_text = MacText(adapter->Address);
    const std::string name = adapter->AdapterName;
    facts.physical = ConnectionKeySaysPhysical(name) || ClassKeysSayPhysical(name);
    list.adapters.push_back(facts);
  }
  return list;
}
