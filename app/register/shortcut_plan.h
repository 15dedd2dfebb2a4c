#pragma once
// Which shortcuts a local-package installation makes, and where: the plan
// the registration step fills, the rows CreateShortcuts works through (top to
// bottom), and the file name rule of a shell link. Computed here, made by the
// shell-link helpers of shell_links_win.h.
//
// Pure functions: any thread may call them.
#include <string>
#include <vector>

// Where a shortcut goes, numbered as the shell-link helpers take them.
enum class ShellLocation : int {
  kQuickLaunch = 0,      // application data\Microsoft\Internet Explorer\Quick Launch
  kPinnedTaskBar = 1,    // ...\Quick Launch\User Pinned\TaskBar
  kUserPrograms = 2,     // the user's Start menu programs
  kCommonPrograms = 3,   // the all-users Start menu programs
  kDesktop = 4,          // the user's desktop (also every other number)
  kGivenFolder = 5,      // a folder the caller names (creation only)
};

struct ShortcutPlan {
  std::wstring install_folder;
  std::wstring executable_name;  // the main executable of the installed build
  std::wstring shortcut_name;    // the product name as the shell shows it
  std::wstring home_page;        // home page address + version text
  bool desktop = true;
  bool start_menu_extras = true;  // uninstall and home-page links, user's menu
  bool all_users_extras = true;   // the same two in the all-users menu
};

// What decides the plan's flags.
struct ShortcutChoices {
  bool auto_install = false;
  int cfg_flag = -1;                 // bit 0: desktop shortcut (counts with auto_install)
  bool desktop_box_checked = false;  // the options page's desktop box (false when it does not exist)
  bool create_icons = true;          // run option CreateIcons
  bool store_source = false;         // the store edition gets the extra links
};

// The plan's flags from the choices: desktop when ((auto_install and bit 0
// of cfg_flag) or the desktop box is checked) and icons are wanted; both
// extras only for the store edition.
void ApplyShortcutChoices(const ShortcutChoices& choices, ShortcutPlan* plan);

// The localised texts of the shortcuts, the product name filled in.
struct ShortcutTexts {
  std::wstring application;            // description suffix, " Application"
  std::wstring uninstall_application;  // description suffix, " Uninstall Application"
  std::wstring homepage;               // description suffix, " Homepage"
  std::wstring product_online;         // link name of the home page, "<product> Online"
  std::wstring uninstall_product;      // link name of the uninstaller, "Uninstall <product>"
};

// The texts of the chosen language (ui/text).
ShortcutTexts LocalisedShortcutTexts();

// The log line after a group's rows.
enum class ShortcutGroup { kDesktop, kStartMenu, kCommonMenu, kPrograms };

struct ShortcutRow {
  ShortcutGroup group = ShortcutGroup::kPrograms;
  ShellLocation location = ShellLocation::kDesktop;
  std::wstring sub_folder;  // empty: straight into the location folder
  std::wstring link_name;
  std::wstring target;
  std::wstring working_folder;  // empty: none
  std::wstring description;
};

// The rows of the plan in creation order: desktop; the user's menu extras;
// the all-users extras; then always the program link in the user's and the
// all-users Start menu folder of the product.
std::vector<ShortcutRow> ShortcutRows(const ShortcutPlan& plan, const ShortcutTexts& texts);

// The file a shell link is saved as: folder\link_name.lnk, or without a link
// name folder\ + the target's file name with its last three characters
// replaced by "lnk" (C:\Apps\X\tool.exe -> tool.lnk).
std::wstring ShellLinkFileName(const std::wstring& folder, const std::wstring& link_name, const std::wstring& target);
