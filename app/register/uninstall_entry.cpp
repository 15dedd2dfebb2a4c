/*
 * Computes the registry values that describe the installed product, without opening the registry.
 * UninstallEntryInputFromConfig supplies the product's fixed facts, the caller adds those of the
 * current run, and UninstallEntryValues parses the version text and returns name, type and data in
 * order. The build date found in the version text feeds both the display name and the install
 * date.
 */
#include "app/register/uninstall_entry.h"

#include <cctype>

#include "app/config/product_config_access.h"
#include "app/system/uninstall_key.h"
#include "app/window/version_text.h"
#include "common/system/path_join.h"

namespace {

UninstallValue Text(const char* name, std::string text) {
  return UninstallValue{name, RegistryValueType::kText, std::move(text), 0};
}

UninstallValue Dword(const char* name, uint32_t number) {
  return UninstallValue{name, RegistryValueType::kDword, std::string(), number};
}

bool AllDigits(const std::string& text) {
  for (char c : text) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char
    // above 127 can have.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return !text.empty();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string ProductNameForShell(const std::string& product_name, int platform_class, bool is_x64_build) {
  // The same rule as the Uninstall key name without a legacy name.
  return UninstallKeyNameFor("", product_name, platform_class, is_x64_build);
}

std::string InstallDateFromBuildDate(const std::string& build_date) {
  const size_t first = build_date.find('/');
  // If the first slash is missing, `second` takes the same npos, so the single test below covers
  // both slashes.
  const size_t second = first == std::string::npos ? first : build_date.find('/', first + 1);
  if (second == std::string::npos) return {};
  // For "21/08/2024" the slashes are at 2 and 5, which gives "21", "08" and "2024" and the result
  // "20240821". "1/8/2024" fails the width test, and a third slash makes the year too long.
  const std::string day = build_date.substr(0, first);
  const std::string month = build_date.substr(first + 1, second - first - 1);
  const std::string year = build_date.substr(second + 1);
  if (day.size() != 2 || month.size() != 2 || year.size() != 4) return {};
  if (!AllDigits(day) || !AllDigits(month) || !AllDigits(year)) return {};
  return year + month + day;
}

UninstallEntryInput UninstallEntryInputFromConfig() {
  // Fields not set here keep their defaults. With auto_install false and cfg_flag -1, a caller
  // that leaves them alone gets a "cfg_flag" value with all bits set.
  UninstallEntryInput input;
  input.is_x64_build = IsX64Build();
  input.platform_class = GetPlatformClass();
  input.product_name = GetProductName();
  input.store_install_folder_name = GetStoreInstallFolderName();
  input.main_exe_name = GetMainExeName();
  input.main_exe_name_x64 = GetMainExeNameX64();
  input.help_domain = GetHelpDomain();
  return input;
}

std::vector<UninstallValue> UninstallEntryValues(const UninstallEntryInput& input) {
  // The values name Windows paths whatever platform computes them.
  const auto join = [](const std::string& folder, const std::string& name) { return PathJoinWith(folder, name, '\\'); };
  const VersionInfo version = ParseVersionText(input.version_text, L"");
  const std::string exe = input.is_x64_build ? input.main_exe_name_x64 : input.main_exe_name;
  // A store installation shows the store folder name alone. Otherwise the name carries the build
  // date, as in "Name (21/08/2024)", or "Name (x64) (21/08/2024)" when ProductNameForShell adds
  // its suffix.
  const std::string display_name =
      input.source == kStoreAppSource
          ? input.store_install_folder_name
          : ProductNameForShell(input.product_name, input.platform_class, input.is_x64_build) + " (" +
                version.build_date + ")";
  // The quotes keep a path with spaces together as one program name; " /SILENT" is added after the
  // closing quote so that it stays a separate argument.
  const std::string uninstaller = Quoted(join(input.install_folder, kUninstallerFileName));
  // Nothing fills the help link in this program; the two address values
  // repeat it.
  const std::string help_link;

  std::vector<UninstallValue> values = {
      Text("DisplayIcon", join(input.install_folder, exe)),
      Text("Version", version.version_text),
      Text("DisplayVersion", version.version_text),
      Text("DisplayName", display_name),
      Dword("EstimatedSize", kEstimatedSizeKb),
      Text("HelpLink", help_link),
      Text("InstallDate", InstallDateFromBuildDate(version.build_date)),
      Text("InstallLocation", input.install_folder),
      Dword("NoModify", 1),
      Dword("NoRepair", 1),
      Text("Publisher", input.help_domain),
      Text("QuietUninstallString", uninstaller + " /SILENT"),
      Dword("sEstimatedSize2", kEstimatedSize2),
      Text("UninstallString", uninstaller),
      Text("URLInfoAbout", help_link),
      Text("URLUpdateInfo", help_link),
  };
  // The cast stores -1 as 4294967295. With auto_install the value is left out of the list, and
  // WriteUninstallEntry deletes nothing, so one already in the key stays.
  if (!input.auto_install) values.push_back(Dword("cfg_flag", static_cast<uint32_t>(input.cfg_flag)));
  return values;
}
