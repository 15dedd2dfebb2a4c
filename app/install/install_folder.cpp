#include "app/install/install_folder.h"

#include <cwctype>

#include "app/config/product_config_access.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"

namespace {

std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

}  // namespace

std::wstring DefaultInstallBase(bool x64_build, bool windows_64bit, const std::wstring& program_w6432,
                                const std::wstring& program_files) {
  if (x64_build && windows_64bit && !program_w6432.empty()) return program_w6432;
  return program_files;
}

std::wstring DefaultInstallFolderFor(const std::wstring& base, const std::string& app_source) {
  if (base.empty()) return std::wstring();
  return PathJoin(base, DefaultInstallRelativeFolder(app_source));
}

std::wstring BrowsedInstallFolder(const std::wstring& chosen, const std::wstring& install_folder_name) {
  if (Folded(chosen).find(Folded(install_folder_name)) != std::wstring::npos) return chosen;
  return PathJoin(chosen, install_folder_name);
}
