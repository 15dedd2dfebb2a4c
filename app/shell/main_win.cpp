// Entry point of the setup program. The command line and show command are
// ignored: run options have fixed defaults and the setup file's own name
// carries the rest.
#include "app/options/run_options.h"
#include "app/shell/setup_program_win.h"
#include "common/system/system_libraries_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // First of all: the program usually starts from the Downloads folder, and
  // no DLL lying there may be loaded in its place of a system one.
  RestrictLibrarySearchToSystem();
  return RunSetupProgram(instance, GetRunOptions());
}
