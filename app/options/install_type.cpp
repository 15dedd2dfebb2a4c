/*
 * Classifies the installation from three traces: a registered location, a mark in application data
 * and a mark in Documents. DetectInstallType fills the query from the real machine, and
 * DetectInstallTypeFor decides from the query alone, with the registry behind a replaceable
 * reader.
 */
#include "app/options/install_type.h"

#include "app/config/product_config_access.h"
#include "app/system/folder_marks.h"
#include "app/system/install_registry.h"
#include "app/system/product_folders.h"
#include "app/system/uninstall_key.h"
#include "common/system/known_folders.h"

namespace {

std::string RegisteredLocation(const InstallTypeQuery& query) {
  if (!query.read_location) return {};
  // The plain name is tried only when the suffixed key gives no location.
  std::string location = query.read_location(query.product_name + kX64KeySuffix);
  if (location.empty()) location = query.read_location(query.product_name);
  return location;
}

}  // namespace

const char* InstallTypeName(int install_type) {
  switch (install_type) {
    case kInstallTypeReinstall: return "reinstall";
    case kInstallTypeOverwrite: return "overwrite";
    default: return "new";
  }
}

int DetectInstallTypeFor(const InstallTypeQuery& query) {
  bool location_found = !RegisteredLocation(query).empty();
  bool appdata_mark = HasAppDataMark(query.appdata_folder, query.relative_folder);
  bool documents_mark = HasDocumentsMark(query.documents_folder, query.relative_folder);
  // The stronger traces win: a Documents mark counts only when neither of the other two exists,
  // giving 1 instead of 2.
  if (location_found || appdata_mark) return kInstallTypeOverwrite;
  return documents_mark ? kInstallTypeReinstall : kInstallTypeNew;
}

int DetectInstallType(bool /*is_x64_build*/) {
  InstallTypeQuery query;
  query.product_name = GetProductName();
  query.relative_folder = ProductRelativeFolder();
  query.appdata_folder = RoamingAppDataFolder();
  query.documents_folder = DocumentsFolder();
  query.read_location = ReadInstallLocation;
  return DetectInstallTypeFor(query);
}
