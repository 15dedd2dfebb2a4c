#pragma once
// The switches the setup program starts the installed product with, and the
// switches of the product's own install step (local package mode), which
// tell the product how and from where it was installed.
//
// Option, source, app source and installation id come from the setup file's
// name or from outside the program: a value with a blank or a quote is
// quoted (QuoteArgumentIfNeeded) so that it stays one argument. Values
// without such characters appear exactly as given.
//
// Pure functions: any thread may call them.
#include <string>

// The caller's switches (" --installmode", " --installmode --runapp"), then
// for a non-empty option " --option ", " /uimodule=", " --module=",
// " --ui-module=" each followed by the option, then for a non-empty source
// " --installsource ", " /source=", " --source=", " /app_from=",
// " --app_from=" each followed by the source. Option and source are narrow
// (ANSI code page).
std::wstring ProductSwitches(const std::wstring& switches, const std::string& option, const std::string& source);

struct InstallStepSwitchInput {
  bool auto_install = false;        // run option AutoInstall
  bool add_plan = true;             // run option AddPlan (counts with AutoInstall only)
  bool join_checked = false;        // the Join box (counts without AutoInstall only)
  std::string installation_id;      // counts without AutoInstall only; empty: no /ID:
  bool new_install = false;
  std::string app_source;           // empty: "official"
  std::string option;
  std::string source;
  int download_seconds = 0;         // 0: no /time:
};

// Without AutoInstall "/install", " /add_plan" when Join is checked,
// " /ID:" + id when there is one; with AutoInstall "/install  /add_plan"
// (two blanks) when AddPlan is on, else "/install". Then " /new " for a new
// installation; " --app-from " + app source ("official" when empty); for an
// option " /option:", " /uimodule=", " --module=", " --ui-module=" each with
// the option; for a source " /source:", " /source=", " --source=" each with
// the source; and " /time:<seconds> " when the download took any seconds.
std::wstring ProductInstallStepSwitches(const InstallStepSwitchInput& input);
