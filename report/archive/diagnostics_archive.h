#pragma once
// The diagnostics archive attached to the final report of a failed run: a
// ZIP holding "devcon.log" from the user's temporary folder and the setup's
// log as "install.log", each only when it exists. An archive with no entries
// is still a valid, empty ZIP.
//
// Threads: the final-report thread.
#include <string>

// The log path with every ".log" replaced by ".zip" (case-sensitive), folder
// names included: ".../Log/installEx.log" gives ".../Log/installEx.zip".
std::wstring DiagnosticsArchivePath(const std::wstring& log_path);

// Builds the archive at DiagnosticsArchivePath(log_path), holding the file
// `setup_log_path` as "install.log", and returns its path. When the archive
// cannot be created there is no file at that path (the caller then posts
// without a file part). `temp_folder` is where "devcon.log" is looked for;
// empty means it is not looked for.
std::wstring BuildDiagnosticsArchive(const std::wstring& log_path, const std::wstring& setup_log_path,
                                     const std::wstring& temp_folder);
