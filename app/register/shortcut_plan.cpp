/*
 * Works out which shortcuts to make without touching the disk or the shell. ApplyShortcutChoices
 * reduces the installation choices to three flags, and ShortcutRows combines those flags with the
 * localised texts into an ordered list. ShellLinkFileName gives the path under which a link is
 * later saved.
 */
#include "app/register/shortcut_plan.h"

#include "app/register/uninstall_entry.h"
#include "common/system/path_join.h"
#include "ui/text/localisation.h"
#include "ui/text/text_key.h"

namespace {

// Shortcuts name Windows paths whatever platform computes them.
std::wstring Join(const std::wstring& folder, const std::wstring& name) { return PathJoinWith(folder, name, L'\\'); }

}  // namespace

void ApplyShortcutChoices(const ShortcutChoices& choices, ShortcutPlan* plan) {
  // Only bit 0 is tested: with auto_install, 5 asks for the desktop link and 4 does not. The
  // default of -1 has every bit set and so asks for it.
  const bool auto_desktop = choices.auto_install && (choices.cfg_flag & 1) != 0;
  plan->desktop = (auto_desktop || choices.desktop_box_checked) && choices.create_icons;
  plan->start_menu_extras = choices.store_source;
  plan->all_users_extras = choices.store_source;
}

ShortcutTexts LocalisedShortcutTexts() {
  ShortcutTexts texts;
  texts.application = GetString(text_key::kApplication);
  texts.uninstall_application = GetString(text_key::kUninstallApplication);
  texts.homepage = GetString(text_key::kHomepage);
  texts.product_online = GetString(text_key::kProductOnline);
  texts.uninstall_product = GetString(text_key::kUninstallProduct);
  return texts;
}

std::vector<ShortcutRow> ShortcutRows(const ShortcutPlan& plan, const ShortcutTexts& texts) {
  const std::wstring program = Join(plan.install_folder, plan.executable_name);
  const std::wstring uninstaller = Join(plan.install_folder, L"uninstall.exe");
  const std::wstring& name = plan.shortcut_name;
  const std::wstring& folder = plan.install_folder;

  std::vector<ShortcutRow> rows;
  if (plan.desktop) {
    rows.push_back({ShortcutGroup::kDesktop, ShellLocation::kDesktop, L"", name, program, folder,
                    name + texts.application});
  }
  // Adds the uninstaller and the home page link to the sub-folder named after the product. The
  // home page row has no working folder because its target is an address.
  const auto add_extras = [&](ShortcutGroup group, ShellLocation location) {
    rows.push_back({group, location, name, texts.uninstall_product, uninstaller, folder,
                    name + texts.uninstall_application});
    rows.push_back({group, location, name, texts.product_online, plan.home_page, L"", name + texts.homepage});
  };
  if (plan.start_menu_extras) add_extras(ShortcutGroup::kStartMenu, ShellLocation::kUserPrograms);
  if (plan.all_users_extras) add_extras(ShortcutGroup::kCommonMenu, ShellLocation::kCommonPrograms);
  // These rows depend on no flag, so a plan with all flags off still gives two rows, and one with
  // all flags on gives seven.
  for (ShellLocation location : {ShellLocation::kUserPrograms, ShellLocation::kCommonPrograms}) {
    rows.push_back({ShortcutGroup::kPrograms, location, name, name, program, folder, name + texts.application});
  }
  return rows;
}

std::wstring ShellLinkFileName(const std::wstring& folder, const std::wstring& link_name, const std::wstring& target) {
  if (!link_name.empty()) return folder + L"\\" + link_name + L".lnk";
  const size_t slash = target.find_last_of(L'\\');
  std::wstring file = slash == std::wstring::npos ? target : target.substr(slash + 1);
  // "tool.exe" has eight characters: the first five, "tool.", stay and "lnk" follows. A name
  // shorter than three characters becomes just "lnk", since the subtraction would otherwise wrap
  // around.
  file = file.size() >= 3 ? file.substr(0, file.size() - 3) + L"lnk" : L"lnk";
  return folder + L"\\" + file;
}
