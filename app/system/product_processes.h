#pragma once
// Ending running copies of the product before its files are replaced: every
// process with a given executable name, optionally only those whose image
// lies in the install folder.
//
// Windows walks the system's process list (product_processes_win.cpp); host
// builds have no Windows processes to end (product_processes_posix.cpp).
//
// Threads: any thread; nothing is kept between calls. Callers run these on a
// worker thread: ending a process waits (at most a few seconds) until it has
// gone, so that its files are free.
#include <functional>
#include <string>
#include <vector>

// How often EndProductProcesses tries each name before it moves on.
constexpr int kEndProcessAttempts = 3;

// Ends every running process named `name` (compared without regard to case).
// With a non-empty `folder`, a process whose image path could be read and
// does not lie in `folder` (case-insensitive text containment) is left alone;
// one whose path cannot be read is ended. True when every matching process
// was ended (and when none runs); a failure logs "Kill process error: ..."
// and answers false.
bool EndProcessByName(const std::wstring& name, const std::wstring& folder);

// For each name of the product configuration's processes-to-close list, in
// order: EndProcessByName(name, install_folder), up to kEndProcessAttempts
// times, stopping at the first success.
void EndProductProcesses(const std::wstring& install_folder);

// The attempt rule of EndProductProcesses with any way of ending a name.
void EndProcessesNamed(const std::vector<std::wstring>& names,
                       const std::function<bool(const std::wstring& name)>& end_by_name);

// Executable names are the same, whatever the case of their letters.
bool IsSameExecutableName(const std::wstring& a, const std::wstring& b);
// `image_path` contains the text of `folder`, whatever the case of the
// letters; an empty folder contains every path.
bool ImageIsInFolder(const std::wstring& image_path, const std::wstring& folder);
