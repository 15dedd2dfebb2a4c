#pragma once
// What an earlier installation registered under the product's Uninstall key.
// Windows reads the registry (install_registry_win.cpp); other platforms have
// no registry, so they find no location and leave `cfg_flag` as it is
// (install_registry_posix.cpp). Logic that needs a location takes a reader
// function, so that it is tested on every platform.
//
// Threads: any thread; the registry is read on every call.
#include <string>

// "InstallLocation" of HKLM kUninstallKeyPath + key name, or, when that key
// cannot be opened, of kWowUninstallKeyPath + key name (opened with
// create-if-missing, so the key exists afterwards). Empty when no location is
// registered.
std::string ReadInstallLocation(const std::string& uninstall_key_name);

// Reads the DWORD "cfg_flag" of HKLM kUninstallKeyPath + key name in the
// 32-bit registry view, where the registration writes it, else in the
// process's own view (that key is opened with create-if-missing); `cfg_flag` keeps its value when the key or
// the value is missing. On Windows logs "Read Setup Cfg Flag : ..." with the
// result; elsewhere it does nothing.
void ReadCfgFlag(const std::string& uninstall_key_name, int& cfg_flag);

// The option bits before any earlier choice is known: all bits set.
constexpr int kCfgFlagUnknown = -1;
