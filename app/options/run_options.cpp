/*
 * Holds the one default-built options record that all callers share.
 */
#include "app/options/run_options.h"

const RunOptions& GetRunOptions() {
  static const RunOptions options;
  return options;
}
