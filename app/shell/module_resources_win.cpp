/*
 * Copies a resource of the running program into a string, taking its length from SizeofResource
 * because resource data need not end in a zero byte.
 */
#include "app/shell/module_resources_win.h"

#include "common/system/windows_headers.h"

std::optional<std::string> LoadTextResource(int id, const wchar_t* type) {
  const HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return std::nullopt;
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}
