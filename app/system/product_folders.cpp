/*
 * Builds the product's folder paths by joining the configured company and product names, then
 * placing the result under a known folder. Nothing is created on disk.
 */
#include "app/system/product_folders.h"

#include "app/config/product_config_access.h"
#include "common/system/known_folders.h"
#include "common/system/path_join.h"

namespace {

std::wstring UnderKnownFolder(const std::wstring& known_folder) {
  // Tested before joining, so callers can take an empty result as "folder unknown".
  if (known_folder.empty()) return {};
  return PathJoin(known_folder, ProductRelativeFolder());
}

}  // namespace

std::wstring ProductRelativeFolder() { return ProductRelativeFolderFor(GetCompanyNameW(), GetDocFolderNameW()); }

std::wstring ProductRelativeFolderFor(const std::wstring& company, const std::wstring& doc_folder_name) {
  if (company.empty()) return doc_folder_name;
  return PathJoin(company, doc_folder_name);
}

std::wstring ProductDocFolder() { return UnderKnownFolder(DocumentsFolder()); }

std::wstring ProductAppDataFolder() { return UnderKnownFolder(RoamingAppDataFolder()); }
