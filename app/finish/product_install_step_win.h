#pragma once
// The product's own install step after a local-package installation: the
// installed main executable runs elevated and hidden with "/install" and the
// switches of ProductInstallStepSwitches (product_switches.h), and the setup
// waits for it (at most 180 seconds; a step still running then is ended).
//
// Windows-only. Threads: the install worker thread (it blocks while the
// system asks for elevation and while the step runs).
#include <string>

#include "app/finish/product_switches.h"

// How long the product's install or uninstall step may take.
constexpr unsigned long kProductStepTimeoutMs = 180 * 1000;

// Whether the product's exit code asks for a restart of the computer. No
// code of this product does.
inline bool RestartNeededForExitCode(unsigned long /*exit_code*/) { return false; }

// Runs the product's `executable` elevated and hidden with `parameters`,
// waits for it (at most kProductStepTimeoutMs) and answers whether its exit
// code asks for a restart. The install step and the uninstall mode both run
// the product this way.
bool RunProductStep(const std::wstring& executable, const std::wstring& parameters);

// Runs install folder\executable name with the switches of `switches`
// (whose new_install is the new-install flag). Logs "Run MainExe.exe
// /install", then "Run Install Params: <switches>."; false (and "Run exe
// failed. main exe con't found") when the executable does not exist. Sets
// *restart_needed from the exit code and answers true otherwise.
bool RunProductInstallStep(const std::wstring& install_folder, const std::wstring& executable_name,
                           const InstallStepSwitchInput& switches, bool* restart_needed);
