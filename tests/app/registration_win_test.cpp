// Registration with the real registry, shell and folders of the wine prefix:
// the Uninstall entry (read back in the 32-bit view), shortcuts in the Start
// menu folders and on the desktop, the icon-size refresh and the
// "InstallerTemp" folder. Names are unique per run and removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/register/com_scope_win.h"
#include "app/register/locked_files_win.h"
#include "app/register/shell_icons_win.h"
#include "app/register/shell_links_win.h"
#include "app/register/uninstall_entry_win.h"
#include "app/system/install_registry.h"
#include "common/log/ilog.h"
#include "common/text/text_convert.h"
#include "scratch_folder.h"
#include "scratch_icon_size_win.h"
#include "scratch_registry_win.h"
#include "uninstall_entry_cases.h"
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// Runs the registration functions and then checks their effect by separate means: direct registry
// queries, shell link objects and file attributes. The fixtures hold unique names and scratch
// folders and undo their changes in TearDown or through their members. Some also hook the log and
// keep the lines that matter to them; the hook captures the fixture, so it has to be cleared
// before the fixture goes away. The shortcut tests need a COM apartment before the first link is
// made or read.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// --- The Uninstall entry -----------------------------------------------------

struct RegistryValue {
  // Tells which of the other two fields is filled: number for REG_DWORD, text for everything else.
  DWORD type = 0;
  std::string text;
  DWORD number = 0;
};

// A value read from the entry in the 32-bit view, as the 32-bit program
// sees its own writes.
std::optional<RegistryValue> ReadEntryValue(const std::string& key_name, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallEntryPath(key_name).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // A value longer than this makes the query fail, and the caller then sees it as missing.
  BYTE data[512] = {};
  DWORD size = sizeof(data);
  RegistryValue value;
  const LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, data, &size);
  // Closed before the result is looked at, so that both ways out below release the key.
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return std::nullopt;
  if (value.type == REG_DWORD) {
    value.number = *reinterpret_cast<DWORD*>(data);
  } else {
    value.text = std::string(reinterpret_cast<char*>(data), size > 0 ? size - 1 : 0);
  }
  return value;
}

// The view is a parameter so that a test can look at the 32-bit and 64-bit sides separately. A key
// that cannot be opened counts as 0, so 0 does not tell a missing key from an empty one.
DWORD ValueCount(const std::string& key_name, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallEntryPath(key_name).c_str(), 0, KEY_READ | view, &key) !=
      ERROR_SUCCESS) {
    return 0;
  }
  // Stays 0 if the query below fails, as its result is not checked.
  DWORD count = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  return count;
}

UninstallEntryInput EntryInput(bool auto_install) {
  UninstallEntryInput input = ThisProductEntryInput();
  input.auto_install = auto_install;
  // Set for both kinds of install, so that auto_install alone decides whether the value gets
  // written.
  input.cfg_flag = 1;
  return input;
}

class UninstallEntryWinTest : public testing::Test {
 protected:
  void SetUp() override {
    ILog::Instance().SetHook([this](const char* message) {
      // Other log lines are dropped here, so the tests can count exactly the lines about the flag.
      if (std::string(message).find("Setup Cfg Flag") != std::string::npos) lines_.push_back(message);
      return 1;
    });
  }
  // The hook holds a pointer to this fixture, and a log line written after its destruction would
  // reach freed memory.
  void TearDown() override { ILog::Instance().SetHook(nullptr); }
  const std::string& Name() const { return entries_.ProductName(); }

  ScratchUninstallEntries entries_;
  std::vector<std::string> lines_;
};

TEST_F(UninstallEntryWinTest, SeventeenValuesInThe32BitView) {
  ASSERT_TRUE(WriteUninstallEntry(EntryInput(false), Name()));
  // The 12 texts and 5 numbers listed below add up to 17, so together with them this count shows
  // that no further value is written.
  EXPECT_EQ(ValueCount(Name(), KEY_WOW64_32KEY), 17u);
  // Nothing lands in the 64-bit view: both builds leave the same entry.
  EXPECT_EQ(ValueCount(Name(), KEY_WOW64_64KEY), 0u);

  struct Text {
    const char* name;
    const char* text;
  };
  // HelpLink, URLInfoAbout and URLUpdateInfo have to exist with an empty text; leaving them out
  // would fail the check that a value was read.
  for (const Text& t : {Text{"DisplayIcon", "C:\\Apps\\X\\Norvik Screen Recorder64.exe"},
                        Text{"Version", "1.0.0.2"}, Text{"DisplayVersion", "1.0.0.2"},
                        Text{"DisplayName", "Norvik Screen Recorder (21/08/2024)"}, Text{"HelpLink", ""},
                        Text{"InstallDate", "20240821"}, Text{"InstallLocation", "C:\\Apps\\X"},
                        Text{"Publisher", "www.norvik-ai.com"},
                        Text{"QuietUninstallString", "\"C:\\Apps\\X\\uninstall.exe\" /SILENT"},
                        Text{"UninstallString", "\"C:\\Apps\\X\\uninstall.exe\""}, Text{"URLInfoAbout", ""},
                        Text{"URLUpdateInfo", ""}}) {
    SCOPED_TRACE(t.name);
    const std::optional<RegistryValue> value = ReadEntryValue(Name(), t.name);
    // Has to be fatal, because the lines below dereference the optional.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value->text, t.text);
  }
  struct Number {
    const char* name;
    DWORD number;
  };
  for (const Number& n : {Number{"EstimatedSize", 227016}, Number{"NoModify", 1}, Number{"NoRepair", 1},
                          Number{"sEstimatedSize2", 229986}, Number{"cfg_flag", 1}}) {
    SCOPED_TRACE(n.name);
    const std::optional<RegistryValue> value = ReadEntryValue(Name(), n.name);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value->number, n.number);
  }
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "Write Setup Cfg Flag : 1, root(" + Name() + "), key(cfg_flag).\n");
}

TEST_F(UninstallEntryWinTest, AutomaticInstallWritesNoCfgFlag) {
  ASSERT_TRUE(WriteUninstallEntry(EntryInput(true), Name()));
  // The 17 values of the other case less cfg_flag, although the input carries a flag of 1.
  EXPECT_EQ(ValueCount(Name(), KEY_WOW64_32KEY), 16u);
  EXPECT_FALSE(ReadEntryValue(Name(), "cfg_flag"));
  EXPECT_TRUE(lines_.empty());
}

// The next run finds what this one registered: the location and the option
// bits.
TEST_F(UninstallEntryWinTest, TheNextRunReadsItBack) {
  UninstallEntryInput input = EntryInput(false);
  // Differs from the 1 that EntryInput sets, so the value read back must be the one written here.
  input.cfg_flag = 2;
  ASSERT_TRUE(WriteUninstallEntry(input, Name()));
  EXPECT_EQ(ReadInstallLocation(Name()), "C:\\Apps\\X");
  // Starts from the unknown marker, so the 2 expected below can only come from the registry.
  int cfg_flag = kCfgFlagUnknown;
  ReadCfgFlag(Name(), cfg_flag);
  EXPECT_EQ(cfg_flag, 2);
}

TEST_F(UninstallEntryWinTest, DeleteRemovesTheEntry) {
  ASSERT_TRUE(WriteUninstallEntry(EntryInput(false), Name()));
  EXPECT_TRUE(DeleteUninstallEntry(Name()));
  // Asks the Wow6432Node side, where the entry was written.
  EXPECT_FALSE(ScratchUninstallEntries::KeyExists(RegistryView::kWow6432Node, Name()));
  // Deleting what is gone already is no failure.
  EXPECT_TRUE(DeleteUninstallEntry(Name()));
}

// An "InstallPath" under HKLM Software\<company>\<key name>.
class InstallPathValueWinTest : public testing::Test {
 protected:
  void SetUp() override {
    ILog::Instance().SetHook([this](const char* message) {
      if (std::string(message).find("InstallPath") != std::string::npos) lines_.push_back(message);
      return 1;
    });
  }
  // The subkey goes first, because RegDeleteKeyExA refuses a key that still has subkeys. Both
  // views are cleared since WriteInstallPath names no view and so writes to the one that fits the
  // bitness of the test program. The results are ignored: in one of the views there is usually
  // nothing to delete.
  void TearDown() override {
    ILog::Instance().SetHook(nullptr);
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      RegDeleteKeyExA(HKEY_LOCAL_MACHINE, (CompanyKey() + "\\Prod").c_str(), view, 0);
      RegDeleteKeyExA(HKEY_LOCAL_MACHINE, CompanyKey().c_str(), view, 0);
    }
  }
  std::string CompanyKey() const { return "Software\\" + company_; }
  void WriteInstallPath(const std::string& text) const {
    // The size includes the terminating NUL, as REG_SZ data should. A failed assertion only leaves
    // this helper, and the calling test carries on.
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, (CompanyKey() + "\\Prod").c_str(), "InstallPath", REG_SZ,
                              text.c_str(), static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }

  const std::string company_ = WideToAnsi(UniqueTestName(L"NorvikCompanyTest"));
  std::vector<std::string> lines_;
};

// A missing value and an empty one get the same answer, and neither leaves a log line.
TEST_F(InstallPathValueWinTest, NoneOrEmptyIsFalse) {
  EXPECT_FALSE(HasInstallPathValue(company_, "Prod"));
  WriteInstallPath("");
  EXPECT_FALSE(HasInstallPathValue(company_, "Prod"));
  EXPECT_TRUE(lines_.empty());
}

TEST_F(InstallPathValueWinTest, ATextIsFoundAndLogged) {
  WriteInstallPath("C:\\Apps\\X");
  EXPECT_TRUE(HasInstallPathValue(company_, "Prod"));
  ASSERT_EQ(lines_.size(), 1u);
  // The line ends in "false" although the function answers true, so the two must not be matched up
  // when either one changes.
  EXPECT_EQ(lines_[0], "IsNewInstall : InstallPath false\n");
}

// --- Shortcuts ---------------------------------------------------------------

struct LinkFacts {
  std::wstring target;
  std::wstring working_folder;
  std::wstring description;
};

// Loads a .lnk file into a fresh shell link object and reads its fields. The calling thread must
// have COM initialized, or creating the object fails. An empty result covers that failure as well
// as a missing or unreadable link file.
std::optional<LinkFacts> ReadLink(const std::wstring& path) {
  ScopedComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.receive())))) {
    return std::nullopt;
  }
  // A second interface of the same object: loading through it fills what the link interface
  // returns below.
  ScopedComPtr<IPersistFile> file;
  if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.receive())))) {
    return std::nullopt;
  }
  if (FAILED(file.get()->Load(path.c_str(), STGM_READ))) return std::nullopt;
  wchar_t text[MAX_PATH] = {};
  LinkFacts facts;
  link.get()->GetPath(text, MAX_PATH, nullptr, 0);
  facts.target = text;
  // The buffer is shared by the three reads. Clearing it keeps a failed read from passing off the
  // previous field's text as its own.
  text[0] = L'\0';
  link.get()->GetWorkingDirectory(text, MAX_PATH);
  facts.working_folder = text;
  text[0] = L'\0';
  link.get()->GetDescription(text, MAX_PATH);
  facts.description = text;
  return facts;
}

// The first three texts begin with a blank because they are appended to the shortcut name, as in
// name_ + " Application". The last two are used on their own as link names.
ShortcutTexts TestTexts() {
  return ShortcutTexts{L" Application", L" Uninstall Application", L" Homepage", L"Test Online", L"Uninstall Test"};
}

class ShortcutsWinTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, while TearDown still runs.
    ASSERT_TRUE(apartment_.Ready());
    install_folder_.MakeFile(L"Test64.exe");
    install_folder_.MakeFile(L"uninstall.exe");
    plan_.install_folder = install_folder_.Path();
    plan_.executable_name = L"Test64.exe";
    plan_.shortcut_name = name_;
    plan_.home_page = L"http://127.0.0.25/1.0.0.2";
  }
  // Also runs after a test that made no shortcuts or has already deleted them, so DeleteShortcuts
  // has to cope with finding nothing.
  void TearDown() override { DeleteShortcuts(name_); }

  std::wstring UserMenuLink(const std::wstring& link) const {
    return ShellLocationFolder(ShellLocation::kUserPrograms) + L"\\" + name_ + L"\\" + link + L".lnk";
  }
  std::wstring CommonMenuLink(const std::wstring& link) const {
    return ShellLocationFolder(ShellLocation::kCommonPrograms) + L"\\" + name_ + L"\\" + link + L".lnk";
  }
  std::wstring DesktopLink() const { return ShellLocationFolder(ShellLocation::kDesktop) + L"\\" + name_ + L".lnk"; }
  std::wstring Program() const { return install_folder_.Path() + L"\\Test64.exe"; }

  // Declared first so that it is destroyed last, after the other members. TearDown runs before any
  // of them go, so its deletions still happen inside the apartment.
  ScopedComApartment apartment_;
  const std::wstring name_ = UniqueTestName(L"NorvikLinkTest");
  ScratchFolder install_folder_;
  ShortcutPlan plan_;
};

struct PlanCase {
  const char* what;
  bool desktop;
  // Switches two plan fields together, the start menu extras and the extras for all users.
  bool store;
};

// ShortcutsWinTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class ShortcutPlanWinTest : public ShortcutsWinTest, public testing::WithParamInterface<PlanCase> {};

TEST_P(ShortcutPlanWinTest, LinksWhereThePlanSays) {
  plan_.desktop = GetParam().desktop;
  plan_.start_menu_extras = GetParam().store;
  plan_.all_users_extras = GetParam().store;
  CreateShortcuts(plan_, TestTexts());

  // These two links are expected whatever the plan's flags say, so they are checked in every row.
  for (const std::wstring& path : {UserMenuLink(name_), CommonMenuLink(name_)}) {
    SCOPED_TRACE(WideToUtf8(path));
    const std::optional<LinkFacts> facts = ReadLink(path);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->target, Program());
    EXPECT_EQ(facts->working_folder, install_folder_.Path());
    EXPECT_EQ(facts->description, name_ + L" Application");
  }
  // Compares with the flag instead of expecting true, so a desktop link made without being asked
  // for also fails.
  EXPECT_EQ(Exists(DesktopLink()), GetParam().desktop);
  for (const std::wstring& path : {UserMenuLink(L"Uninstall Test"), CommonMenuLink(L"Uninstall Test"),
                                   UserMenuLink(L"Test Online"), CommonMenuLink(L"Test Online")}) {
    EXPECT_EQ(Exists(path), GetParam().store) << WideToUtf8(path);
  }
  if (GetParam().store) {
    const std::optional<LinkFacts> uninstall = ReadLink(UserMenuLink(L"Uninstall Test"));
    ASSERT_TRUE(uninstall);
    EXPECT_EQ(uninstall->target, install_folder_.Path() + L"\\uninstall.exe");
    EXPECT_EQ(uninstall->description, name_ + L" Uninstall Application");
  }

  // Called here, ahead of TearDown, so that the checks below can see what it leaves behind.
  DeleteShortcuts(name_);
  for (const std::wstring& path : {UserMenuLink(name_), CommonMenuLink(name_), DesktopLink(),
                                   UserMenuLink(L"Uninstall Test")}) {
    EXPECT_FALSE(Exists(path)) << WideToUtf8(path);
  }
  // The menu folder itself has to go too, not only the links in it.
  EXPECT_FALSE(Exists(ShellLocationFolder(ShellLocation::kUserPrograms) + L"\\" + name_));
}

// The labels become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and wants each one unique. That is why they are written "plain_desktop" and not with
// blanks.
INSTANTIATE_TEST_SUITE_P(Cases, ShortcutPlanWinTest,
                         testing::Values(PlanCase{"plain", false, false}, PlanCase{"plain_desktop", true, false},
                                         PlanCase{"store_desktop", true, true}),
                         [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.what); });

TEST_F(ShortcutsWinTest, LinkWithoutNameIsNamedAfterTheTarget) {
  ScratchFolder links;
  // The empty third argument is the link name; Test64.exe then gives Test64.lnk, with the
  // extension replaced and not appended to.
  ASSERT_TRUE(CreateShellLink(Program(), links.Path(), L"", L"", 0, L"", L"", L"", SW_SHOWNORMAL));
  EXPECT_TRUE(Exists(links.Path() + L"\\Test64.lnk"));
}

TEST_F(ShortcutsWinTest, CreateShortcutAtAnswers) {
  ScratchFolder links;
  // An empty target and an empty link name are both refused with E_POINTER, even though they are
  // empty strings and not null pointers.
  EXPECT_EQ(CreateShortcutAt(L"", links.Path(), name_, ShellLocation::kGivenFolder, L"", L"", L"", L""), E_POINTER);
  EXPECT_EQ(CreateShortcutAt(Program(), links.Path(), L"", ShellLocation::kGivenFolder, L"", L"", L"", L""),
            E_POINTER);
  // A given folder that does not exist is an error and is not created, unlike the subfolder in the
  // next call, where both levels of "sub\deeper" are made.
  EXPECT_EQ(CreateShortcutAt(Program(), links.Path() + L"\\missing", name_, ShellLocation::kGivenFolder, L"", L"",
                             L"", L""),
            E_FAIL);
  EXPECT_EQ(CreateShortcutAt(Program(), links.Path(), name_, ShellLocation::kGivenFolder, L"sub\\deeper", L"", L"",
                             L""),
            S_OK);
  EXPECT_TRUE(Exists(links.Path() + L"\\sub\\deeper\\" + name_ + L".lnk"));
}

// An empty menu folder name must not name the Start menu itself.
TEST_F(ShortcutsWinTest, EmptyMenuFolderNameRemovesNothing) {
  const std::wstring programs = ShellLocationFolder(ShellLocation::kUserPrograms);
  // A folder next to where the empty name would point. If the empty name were simply joined to the
  // path, the removal would hit the whole Programs folder and take this one with it.
  const std::wstring sibling = programs + L"\\" + name_;
  ASSERT_TRUE(CreateDirectoryW(sibling.c_str(), nullptr));
  // Refusing the empty name still answers true, so the result does not tell a caller that nothing
  // was removed.
  EXPECT_TRUE(RemoveMenuFolder(ShellLocation::kUserPrograms, L""));
  EXPECT_TRUE(Exists(sibling));
  EXPECT_TRUE(RemoveMenuFolder(ShellLocation::kUserPrograms, name_));
  EXPECT_FALSE(Exists(sibling));
}

// --- Icon size ---------------------------------------------------------------

struct IconSizeCase {
  const char* what;
  // Empty means the registry value is absent when the refresh starts.
  std::optional<std::string> before;
  const char* during;
  const char* after;
};

class ShellIconSizeRefresh : public testing::TestWithParam<IconSizeCase> {
 protected:
  SavedShellIconSize saved_;
};

TEST_P(ShellIconSizeRefresh, BumpedThenRestored) {
  WriteShellIconSizeValue(GetParam().before);
  std::optional<std::string> during;
  // The callback runs between the two writes, which is the only moment the bumped size can be
  // seen. It only stores the value; the comparison follows afterwards.
  RefreshShellIconsPausing([&during] { during = ReadShellIconSizeValue(); });
  EXPECT_EQ(during, std::optional<std::string>(GetParam().during));
  // The original text is not put back as such: a missing value ends up as "32", and so does
  // "junk".
  EXPECT_EQ(ReadShellIconSizeValue(), std::optional<std::string>(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellIconSizeRefresh,
                         testing::Values(IconSizeCase{"value_48", std::string("48"), "49", "48"},
                                         IconSizeCase{"missing", std::nullopt, "33", "32"},
                                         IconSizeCase{"junk", std::string("junk"), "33", "32"}),
                         [](const testing::TestParamInfo<IconSizeCase>& info) { return std::string(info.param.what); });

// --- Files moved aside -------------------------------------------------------

TEST(LockedFilesWin, LeftoverInstallerTempIsMadeAgainEmpty) {
  ScratchFolder install;
  install.MakeFile(L"InstallerTemp\\old\\leftover.txt");
  install.MakeFile(L"locked.dll");
  // Starts as true, so the false expected below must have been set by the call.
  bool restart = true;
  // The list names a file that does not exist, and the call still succeeds: missing files are
  // skipped.
  EXPECT_TRUE(MoveLockedFilesAside(install.Path(), {L"locked.dll", L"missing.dll"}, &restart));
  EXPECT_FALSE(restart);
  const std::wstring temp = install.Path() + L"\\InstallerTemp";
  // The old content is gone while the moved file is there, so the folder has to be emptied before
  // the move and not after it.
  EXPECT_FALSE(Exists(temp + L"\\old"));
  EXPECT_TRUE(Exists(temp + L"\\locked.dll"));
  EXPECT_FALSE(Exists(install.Path() + L"\\locked.dll"));
}

// Even with nothing to move, the folder is cleared and left in place, so callers can expect it to
// exist afterwards.
TEST(LockedFilesWin, EmptyListLeavesAnEmptyInstallerTemp) {
  ScratchFolder install;
  install.MakeFile(L"InstallerTemp\\leftover.txt");
  bool restart = true;
  EXPECT_TRUE(MoveLockedFilesAside(install.Path(), {}, &restart));
  const std::wstring temp = install.Path() + L"\\InstallerTemp";
  // Fatal, because std::filesystem::is_empty throws if the folder is missing.
  ASSERT_TRUE(std::filesystem::is_directory(FsPath(temp)));
  EXPECT_TRUE(std::filesystem::is_empty(FsPath(temp)));
}

TEST(LockedFilesWin, DeleteListedFilesDeletesWhatIsThere) {
  ScratchFolder install;
  install.MakeFile(L"plugin\\locked.dll");
  install.MakeFile(L"kept.txt");
  // The names are relative to the install folder and may include subfolders. A missing one does
  // not stop the call, and files that are not listed stay.
  DeleteListedFiles(install.Path(), {L"plugin\\locked.dll", L"missing.dll"});
  EXPECT_FALSE(Exists(install.Path() + L"\\plugin\\locked.dll"));
  EXPECT_TRUE(Exists(install.Path() + L"\\kept.txt"));
}

}  // namespace
