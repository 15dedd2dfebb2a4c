#pragma once
// How the fake product installer behaves once its command line passed: the
// progress it writes into the setup program's page ("pos:" + per mille) and
// its exit code. Tests change the defaults with a control file beside the
// installer ("installer-control.txt", key=value lines as in record_file.h):
//
//   progress_ms=4000   0 to 1000 per mille, in steps of 50, over this time
//   hold_at=537        also write this value and stay on it ...
//   hold_ms=3000       ... for this long (a test reads the window meanwhile)
//   exit_code=0        the process's exit code
//   page_name=...      the progress page name to expect instead of the
//                      product's, so a test's page never meets the page of
//                      a setup program running beside it
//
// Pure functions: any thread may call them.
#include <string>
#include <vector>

#include "testing/fixture_support/record_file.h"

struct InstallerBehaviour {
  int progress_ms = 4000;
  int hold_at = -1;  // none
  int hold_ms = 0;
  // After 1000 the installer stays a little longer than the setup program's
  // 500 ms reading interval, so the last value is seen before the exit.
  int linger_ms = 600;
  int exit_code = 0;
  std::string page_name;  // empty: the product's page
};

// The defaults changed by a control record. Unknown keys and values that are
// no whole number in range fail and name the key in `bad_key`.
bool ParseInstallerBehaviour(const Record& control, InstallerBehaviour* behaviour, std::string* bad_key);

// One write into the page: the value, then the wait before the next write.
struct ProgressStep {
  int per_mille = 0;
  int wait_ms = 0;
};

// 0, 50, ..., 1000, with the hold value put in its place (once).
std::vector<ProgressStep> PlanProgress(const InstallerBehaviour& behaviour);

// "pos:" + the value in decimal, the message the setup program reads.
std::string ProgressText(int per_mille);
