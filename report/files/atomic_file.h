#pragma once
// Files that a later run trusts are written whole or not at all: the bytes go
// to a temporary file beside the target, which then replaces the target in
// one rename. A crash or a full disk midway leaves the previous file (or no
// file), never a torn one.
//
// Threads: any thread; two writers of the same target race only for which
// whole file wins.
#include <string>

// The temporary name used beside `target` (target + ".part").
std::wstring TemporaryPathFor(const std::wstring& target);

// Writes `bytes` to the temporary file, flushes it, and renames it over
// `target`. False (and no temporary file left) when any step fails.
bool WriteFileAtomically(const std::wstring& target, const std::string& bytes);

// Renames `from` over `to`, replacing an existing file in one step.
bool ReplaceFileWith(const std::wstring& from, const std::wstring& to);

// Removes a file; true when it is gone (or never existed).
bool RemoveFileIfPresent(const std::wstring& path);
