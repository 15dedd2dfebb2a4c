/*
 * Decides which processes count as the product's and how often ending one is tried. The retry loop
 * takes the ending step as a function, so it doesn't depend on the platform's process calls.
 */
#include "app/system/product_processes.h"

#include <cwctype>

#include "app/config/product_config_access.h"

namespace {

std::wstring UpperCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

}  // namespace

bool IsSameExecutableName(const std::wstring& a, const std::wstring& b) { return UpperCase(a) == UpperCase(b); }

bool ImageIsInFolder(const std::wstring& image_path, const std::wstring& folder) {
  // Windows paths ignore case: a folder typed in lower case still names the
  // folder the product runs from.
  return UpperCase(image_path).find(UpperCase(folder)) != std::wstring::npos;
}

void EndProcessesNamed(const std::vector<std::wstring>& names,
                       const std::function<bool(const std::wstring& name)>& end_by_name) {
  for (const std::wstring& name : names) {
    // A success leaves only this inner loop. A name that fails all 3 attempts is given up without
    // a report to the caller, and the next name still gets its turn.
    for (int attempt = 0; attempt < kEndProcessAttempts; ++attempt) {
      if (end_by_name(name)) break;
    }
  }
}

void EndProductProcesses(const std::wstring& install_folder) {
  EndProcessesNamed(GetProcessesToClose(),
                    [&install_folder](const std::wstring& name) { return EndProcessByName(name, install_folder); });
}
