// Entry point of the setup program. The command line and show command are
// ignored: run options have fixed defaults and the setup file's own name
// carries the rest.
#include "app/options/run_options.h"
#include "app/shell/setup_program_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunSetupProgram(instance, GetRunOptions()); }
