#pragma once
// norvik-fetch: runs the download engine on one manifest and target, showing
// progress on one updating line, and exits 0 only for a verified file. What
// benchmarks and a maker's QA use to check a mirror set.
//
// Single-threaded command-line code around the engine (whose callback runs
// on engine threads and only hands the end event over).
#include <iosfwd>
#include <string>
#include <vector>

// Paths are UTF-8 text (on Windows the command line is read wide and
// converted), so any path the system accepts can be named.
struct FetchToolOptions {
  std::string manifest_path;  // a manifest file ...
  std::string manifest_url;   // ... or its URL (the engine's ".cfg" route)
  std::string target_path;
  std::vector<std::string> cdn_markers;
  std::string cdn_label;
  std::string log_path;        // the engine's log lines go here ("" none)
  int time_limit_seconds = 0;  // 0: none
  bool probe = true;           // ping and status pages; false: manifest order, size query only
  bool quiet = false;          // no progress line
  bool show_help = false;
};

// Exit codes.
constexpr int kFetchVerified = 0;
constexpr int kFetchFailed = 1;     // the download failed; the error name is printed
constexpr int kFetchBadUsage = 2;
constexpr int kFetchTimeLimit = 3;  // stopped at the time limit

bool ParseFetchToolArguments(const std::vector<std::string>& args, FetchToolOptions* options, std::string* error);

std::string FetchToolUsage();

// The whole tool: `out` gets the result line, `err` the progress line and
// messages. Returns the exit code.
int RunFetchTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
