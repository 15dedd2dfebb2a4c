// norvik-package-setup: the demo deployment's setup window with run options
// taken from the command line, so tests can drive the local package mode
// that the shipped program (which reads no command line) never enters:
//
//   norvik-package-setup --package FILE [--auto-install] [--install-path FOLDER]
//                        [--run-app-after-install] [--no-icons]
//
// --install-path is the automatic install's folder (it needs --auto-install,
// as the run option does). Exit codes: 0 the window ran and closed, 2 bad
// arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "app/options/run_options.h"
#include "app/shell/setup_program_win.h"

namespace {

bool ParseArguments(int argc, wchar_t** argv, RunOptions::Values* values) {
  std::vector<std::wstring> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == L"--package" && has_value) {
      values->package_path = args[++i];
    } else if (arg == L"--install-path" && has_value) {
      values->install_path_override = args[++i];
    } else if (arg == L"--auto-install") {
      values->auto_install = 1;
    } else if (arg == L"--run-app-after-install") {
      values->run_app_after_auto_install = 1;
    } else if (arg == L"--no-icons") {
      values->create_icons = 0;
    } else {
      return false;
    }
  }
  return !values->package_path.empty();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RunOptions::Values values;
  if (!ParseArguments(__argc, __wargv, &values)) {
    std::fprintf(stderr,
                 "usage: norvik-package-setup --package FILE [--auto-install] [--install-path FOLDER]"
                 " [--run-app-after-install] [--no-icons]\n");
    return 2;
  }
  const RunOptions options(values);
  return RunSetupProgram(instance, options);
}
