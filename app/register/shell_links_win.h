#pragma once
// Shell links (.lnk files) on the desktop and in the Start menu: making one
// link, making the shortcuts of a plan, and removing them again.
//
// Windows-only. Threads: the worker threads of installation and removal,
// never the window thread. COM must be initialised on the calling thread
// (ScopedComApartment, com_scope_win.h) before a link is made.
#include <string>

#include "app/register/shortcut_plan.h"
#include "common/system/windows_headers.h"

// The folder of a location (0 to 4; any other number but 5 is the desktop;
// 5 answers `given_folder`). Empty when the shell knows no such folder.
std::wstring ShellLocationFolder(ShellLocation location, const std::wstring& given_folder = std::wstring());

// Makes a link to `target` (a program, or a web address) in `folder`, file
// name by ShellLinkFileName. Icon: `icon_file`, or the target when empty;
// arguments, working folder, hot key (0: none) and description only when
// given. True when the link was saved.
bool CreateShellLink(const std::wstring& target, const std::wstring& folder, const std::wstring& link_name,
                     const std::wstring& working_folder, WORD hot_key, const std::wstring& description,
                     const std::wstring& icon_file, const std::wstring& arguments, int show_command);

// A link at a location: E_POINTER without target or link name; E_FAIL when
// the location folder does not exist or the link cannot be saved; S_OK
// otherwise. A sub-folder is created below the location folder first. The
// working folder of the link is `folder` (the install folder for programs).
HRESULT CreateShortcutAt(const std::wstring& target, const std::wstring& folder, const std::wstring& link_name,
                         ShellLocation location, const std::wstring& sub_folder, const std::wstring& description,
                         const std::wstring& icon_file, const std::wstring& arguments);

// Makes every shortcut of the plan (ShortcutRows) and logs "Create DESKTOP
// Icons Finish.", "Create START_MENU Icons Finish." and "Create COMMON_MENU
// Icons Finish." after the rows of each group that ran. Single failures are
// passed over (the all-users menu needs administrator rights).
void CreateShortcuts(const ShortcutPlan& plan, const ShortcutTexts& texts);

// Deletes `file_name` in the folder of location 0 to 4 (above 3: the
// desktop). True when the location folder exists.
bool RemoveShortcutFile(ShellLocation location, const std::wstring& file_name);
// Deletes the sub-folder `sub_folder` of location 0 to 4 with all it holds.
// True when the location folder exists. An empty sub-folder deletes nothing.
bool RemoveMenuFolder(ShellLocation location, const std::wstring& sub_folder);

// The links registration makes before new ones: the product's Start menu
// folders, and its link in Quick Launch and among the pinned task-bar items,
// three passes (a folder the shell holds open goes on a later pass). The
// desktop link is left; saving a new one replaces it.
void RemoveOldShortcuts(const std::wstring& shortcut_name);

// Every shortcut CreateShortcuts can make for `shortcut_name` (Start menu
// folders, desktop, Quick Launch, pinned), three passes; logs "End delete
// Icon.".
void DeleteShortcuts(const std::wstring& shortcut_name);
