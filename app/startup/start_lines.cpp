/*
 * Builds the path of the setup log, making its folder on the way, and writes the opening log lines
 * through LogPrintf.
 */
#include "app/startup/start_lines.h"

#include <filesystem>
#include <system_error>

#include "app/system/product_folders.h"
#include "common/log/debug_settings.h"
#include "common/log/ilog.h"
#include "common/system/known_folders.h"
#include "common/system/windows_facts.h"
#include "common/text/text_convert.h"

std::wstring SetupLogPath() {
  std::wstring folder = ProductDocFolder();
  // Going on with an empty folder would make "Log" at the root of the current drive, since the
  // path would begin with the separator.
  if (folder.empty()) return {};
  folder += PathSeparator();
  folder += L"Log";
  std::error_code ignored;  // a folder that cannot be made only loses log lines
  std::filesystem::create_directories(FsPath(folder), ignored);
  return folder + PathSeparator() + L"install.log";
}

void WriteStartLines() {
  LogPrintf("Setup Init. Version %s", kSetupProgramVersion);
  LogPrintf("System Mode : %s", Is64BitWindows() ? "x64" : "x86");
  if (DebugSettings::TestMode()) LogPrintf("Test Mode : true\n");
}
