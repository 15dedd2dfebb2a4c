/*
 * Creates and deletes .lnk files. For creation, CreateShortcuts walks the plan's rows,
 * CreateShortcutAt turns each location into an existing folder, and CreateShellLink saves the link
 * through COM. For removal, RemoveOldShortcuts and DeleteShortcuts repeat calls to
 * RemoveMenuFolder and RemoveShortcutFile. Both directions find their folders through
 * ShellLocationFolder, where an empty string means the lookup failed and FolderExists then reports
 * the folder as absent.
 */
#include "app/register/shell_links_win.h"

#include <initializer_list>

#include "app/register/com_scope_win.h"
#include "app/system/folder_tree.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// The passes run back to back without a pause or an early exit, and the results of the single
// removals are not looked at.
constexpr int kRemovalPasses = 3;

// A shell folder by its CSIDL, the item list freed after the conversion.
std::wstring SpecialFolder(int csidl) {
  PIDLIST_ABSOLUTE items = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr) return {};
  wchar_t path[MAX_PATH] = {};
  // The outcome is kept in a variable so that the item list is freed on failure too. The call
  // takes no buffer length and expects room for MAX_PATH characters.
  const BOOL converted = ::SHGetPathFromIDListW(items, path);
  ::CoTaskMemFree(items);
  return converted ? std::wstring(path) : std::wstring();
}

std::wstring QuickLaunchFolder() {
  const std::wstring appdata = SpecialFolder(CSIDL_APPDATA);
  // Without this check a failed lookup would give a path starting with a backslash, which Windows
  // resolves from the root of the current drive.
  if (appdata.empty()) return {};
  return appdata + L"\\Microsoft\\Internet Explorer\\Quick Launch";
}

bool FolderExists(const std::wstring& folder) {
  return !folder.empty() && ::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removal knows locations 0 to 4; anything above the all-users menu is the
// desktop.
ShellLocation RemovalLocation(ShellLocation location) {
  // For example kGivenFolder (5) is above kCommonPrograms (3) and becomes kDesktop (4). The
  // removal functions pass no given folder, so 5 must not reach ShellLocationFolder from them.
  return static_cast<int>(location) > static_cast<int>(ShellLocation::kCommonPrograms) ? ShellLocation::kDesktop
                                                                                       : location;
}

const char* GroupFinishedLine(ShortcutGroup group) {
  switch (group) {
    case ShortcutGroup::kDesktop:
      return "Create DESKTOP Icons Finish.";
    case ShortcutGroup::kStartMenu:
      return "Create START_MENU Icons Finish.";
    case ShortcutGroup::kCommonMenu:
      return "Create COMMON_MENU Icons Finish.";
    default:
      // The kPrograms rows have no closing log line; CreateShortcuts tests for null before it
      // logs.
      return nullptr;
  }
}

}  // namespace

std::wstring ShellLocationFolder(ShellLocation location, const std::wstring& given_folder) {
  switch (location) {
    case ShellLocation::kQuickLaunch:
      return QuickLaunchFolder();
    case ShellLocation::kPinnedTaskBar: {
      const std::wstring quick_launch = QuickLaunchFolder();
      // An empty Quick Launch path is passed on as empty, so callers still see the failed lookup
      // and not a bare suffix.
      return quick_launch.empty() ? quick_launch : quick_launch + L"\\User Pinned\\TaskBar";
    }
    case ShellLocation::kUserPrograms:
      return SpecialFolder(CSIDL_PROGRAMS);
    case ShellLocation::kCommonPrograms:
      return SpecialFolder(CSIDL_COMMON_PROGRAMS);
    case ShellLocation::kGivenFolder:
      return given_folder;
    default:
      return SpecialFolder(CSIDL_DESKTOP);
  }
}

bool CreateShellLink(const std::wstring& target, const std::wstring& folder, const std::wstring& link_name,
                     const std::wstring& working_folder, WORD hot_key, const std::wstring& description,
                     const std::wstring& icon_file, const std::wstring& arguments, int show_command) {
  if (target.empty()) return false;
  ScopedComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.receive())))) {
    return false;
  }
  // A second interface of the same COM object: what is set through IShellLinkW below is what
  // IPersistFile saves at the end.
  ScopedComPtr<IPersistFile> file;
  if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.receive())))) return false;

  IShellLinkW* shell_link = link.get();
  // The results of the setters are not checked; only the final save decides what the function
  // returns.
  shell_link->SetPath(target.c_str());
  shell_link->SetIconLocation(icon_file.empty() ? target.c_str() : icon_file.c_str(), 0);
  if (!arguments.empty()) shell_link->SetArguments(arguments.c_str());
  if (!working_folder.empty()) shell_link->SetWorkingDirectory(working_folder.c_str());
  if (hot_key != 0) shell_link->SetHotkey(hot_key);
  if (!description.empty()) shell_link->SetDescription(description.c_str());
  shell_link->SetShowCmd(show_command);

  const std::wstring path = ShellLinkFileName(folder, link_name, target);
  return SUCCEEDED(file.get()->Save(path.c_str(), TRUE));
}

HRESULT CreateShortcutAt(const std::wstring& target, const std::wstring& folder, const std::wstring& link_name,
                         ShellLocation location, const std::wstring& sub_folder, const std::wstring& description,
                         const std::wstring& icon_file, const std::wstring& arguments) {
  // Because a link name is required here, ShellLinkFileName does not fall back to the target's
  // file name for links made this way.
  if (target.empty() || link_name.empty()) return E_POINTER;
  // `folder` has two uses: it is the place of the link when the location is kGivenFolder, and it
  // is the link's working folder in every case.
  std::wstring link_folder = ShellLocationFolder(location, folder);
  // The check comes before the sub-folder is created, so a missing location folder is reported and
  // not built by MakeFolderPath.
  if (!FolderExists(link_folder)) return E_FAIL;
  if (!sub_folder.empty()) {
    link_folder = PathJoin(link_folder, sub_folder);
    // No result is checked here; if the sub-folder could not be made, the save below fails and
    // gives E_FAIL.
    MakeFolderPath(link_folder);
  }
  const bool saved = CreateShellLink(target, link_folder, link_name, folder, 0, description, icon_file, arguments,
                                     SW_SHOWNORMAL);
  return saved ? S_OK : E_FAIL;
}

void CreateShortcuts(const ShortcutPlan& plan, const ShortcutTexts& texts) {
  const std::vector<ShortcutRow> rows = ShortcutRows(plan, texts);
  for (size_t i = 0; i < rows.size(); ++i) {
    const ShortcutRow& row = rows[i];
    CreateShortcutAt(row.target, row.working_folder, row.link_name, row.location, row.sub_folder, row.description,
                     L"", L"");
    // The end test comes first and keeps rows[i + 1] inside the vector. With all plan flags set
    // the groups have 1, 2, 2 and 2 rows, so lines are logged after the first, third and fifth
    // row.
    const bool group_ends = i + 1 == rows.size() || rows[i + 1].group != row.group;
    const char* line = GroupFinishedLine(row.group);
    if (group_ends && line != nullptr) LogPrintf("%s", line);
  }
}

bool RemoveShortcutFile(ShellLocation location, const std::wstring& file_name) {
  const std::wstring folder = ShellLocationFolder(RemovalLocation(location));
  if (!FolderExists(folder)) return false;
  // A failed deletion, for instance of a link that is not there, does not change the result, which
  // speaks only of the folder.
  if (!file_name.empty()) ::DeleteFileW(PathJoin(folder, file_name).c_str());
  return true;
}

bool RemoveMenuFolder(ShellLocation location, const std::wstring& sub_folder) {
  const std::wstring folder = ShellLocationFolder(RemovalLocation(location));
  if (!FolderExists(folder)) return false;
  // Without a sub-folder the join would name the location folder itself:
  // the whole Start menu would go.
  if (!sub_folder.empty()) DeleteFolderTree(PathJoin(folder, sub_folder));
  return true;
}

void RemoveOldShortcuts(const std::wstring& shortcut_name) {
  // The suffix has to match the one ShellLinkFileName adds to a link name. Links in the Start menu
  // need no file name here, as ShortcutRows puts them in a sub-folder named after the product,
  // which goes as a whole.
  const std::wstring link_file = shortcut_name + L".lnk";
  for (int pass = 0; pass < kRemovalPasses; ++pass) {
    RemoveMenuFolder(ShellLocation::kUserPrograms, shortcut_name);
    RemoveMenuFolder(ShellLocation::kCommonPrograms, shortcut_name);
    RemoveShortcutFile(ShellLocation::kQuickLaunch, link_file);
    RemoveShortcutFile(ShellLocation::kPinnedTaskBar, link_file);
  }
}

void DeleteShortcuts(const std::wstring& shortcut_name) {
  const std::wstring link_file = shortcut_name + L".lnk";
  for (int pass = 0; pass < kRemovalPasses; ++pass) {
    RemoveMenuFolder(ShellLocation::kUserPrograms, shortcut_name);
    RemoveMenuFolder(ShellLocation::kCommonPrograms, shortcut_name);
    // The desktop is the one place this function clears beyond those of RemoveOldShortcuts.
    for (ShellLocation location : {ShellLocation::kDesktop, ShellLocation::kQuickLaunch, ShellLocation::kPinnedTaskBar}) {
      RemoveShortcutFile(location, link_file);
    }
  }
  LogPrintf("End delete Icon.");
}
