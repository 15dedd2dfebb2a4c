/*
 * Starts the installed product hidden and elevated and blocks until it ends or the time limit
 * passes. RunProductInstallStep checks the executable and builds the switches, then leaves the run
 * to RunProductStep.
 */
#include "app/finish/product_install_step_win.h"

#include "app/system/shell_launch_win.h"
#include "common/log/ilog.h"
#include "common/system/path_join.h"
#include "common/text/text_convert.h"

bool RunProductStep(const std::wstring& executable, const std::wstring& parameters) {
  ElevatedRun run = RunElevated(executable, parameters, SW_HIDE);
  unsigned long exit_code = 0;
  // As with ShellExecute, an instance value above 32 means the start succeeded. Without a process
  // to wait for, exit_code stays 0.
  if (run.instance > 32 && run.process.valid()) exit_code = WaitProcess(run.process.get(), kProductStepTimeoutMs).exit_code;
  return RestartNeededForExitCode(exit_code);
}

bool RunProductInstallStep(const std::wstring& install_folder, const std::wstring& executable_name,
                           const InstallStepSwitchInput& switches, bool* restart_needed) {
  const std::wstring executable = PathJoin(install_folder, executable_name);
  LogPrintf("Run MainExe.exe /install");
  if (executable.empty() || GetFileAttributesW(executable.c_str()) == INVALID_FILE_ATTRIBUTES) {
    LogPrintf("Run exe failed. main exe con't found\n.");
    // *restart_needed is not written on this path, so the caller must initialise it.
    return false;
  }
  const std::wstring parameters = ProductInstallStepSwitches(switches);
  LogPrintf("Run Install Params: %s.\n", WideToAnsi(parameters).c_str());
  *restart_needed = RunProductStep(executable, parameters);
  return true;
}
