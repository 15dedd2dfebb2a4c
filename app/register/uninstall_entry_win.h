#pragma once
// The product's Uninstall entry in the registry: writing it after a
// local-package installation, deleting it when the product is removed, and
// the look-up of an "InstallPath" value under the company's key.
//
// Every write goes to the 32-bit registry view (KEY_WOW64_32KEY): where the
// shipped 32-bit setup program's writes land, and where the 64-bit build
// writes too, so both builds leave the same entry (on 64-bit Windows a
// 64-bit program sees it under WOW6432Node).
//
// Windows-only. Threads: the install and uninstall worker threads.
#include <string>

#include "app/register/uninstall_entry.h"

// HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\" + key name.
std::string UninstallEntryPath(const std::string& uninstall_key_name);

// Writes UninstallEntryValues(input) in order, each through its own
// open-or-create of the key; a value whose key cannot be opened is passed
// over. After "cfg_flag" logs "Write Setup Cfg Flag : <flag>, root(<key
// name>), key(cfg_flag).". True when every value was written.
bool WriteUninstallEntry(const UninstallEntryInput& input, const std::string& uninstall_key_name);

// Deletes the entry (32-bit view). True when it is gone.
bool DeleteUninstallEntry(const std::string& uninstall_key_name);

// True when HKLM "Software\<company>\<key name>" holds a non-empty text
// "InstallPath": looked up through open-or-create (logs "IsNewInstall :
// InstallPath false"), then through a read in the 64-bit view (logs
// "IsNewInstall : WOW6432Node InstallPath false").
bool HasInstallPathValue(const std::string& company_name, const std::string& uninstall_key_name);
