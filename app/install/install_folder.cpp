/*
 * Adds the product's folder name to a chosen folder unless the name already occurs in it. Both
 * texts are folded for the comparison only, so the result keeps the user's letter case.
 */
#include "app/install/install_folder.h"

#include <cwctype>

#include "common/system/path_join.h"
#include "common/text/text_convert.h"

namespace {

std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

}  // namespace

std::wstring BrowsedInstallFolder(const std::wstring& chosen, const std::wstring& install_folder_name) {
  if (Folded(chosen).find(Folded(install_folder_name)) != std::wstring::npos) return chosen;
  return PathJoin(chosen, install_folder_name);
}
