#pragma once
// Joins a folder and a name the way the program joins every install path:
// exactly one separator between them, whatever trailing separators the folder
// and leading separators the name bring, and never a result longer than the
// system's path limit of 260 characters including the terminator (MAX_PATH).
//
//   PathJoin("C:\\A", "b.exe")     -> "C:\\A\\b.exe"
//   PathJoin("C:\\A\\", "\\b.exe") -> "C:\\A\\b.exe"
//   PathJoin("", "b.exe")          -> "b.exe"
//   PathJoin("C:\\A", "")          -> "C:\\A"
//
// Deliberately simpler than the shell's PathAppend: "." and ".." parts are
// kept as they are, a name that is itself absolute (a drive letter, a UNC
// path) is still appended, and only the platform separator counts (L'\\' on
// Windows, '/' elsewhere; a Windows folder ending in '/' gets a '\\' added).
// A join that would not fit in 259 characters gives an EMPTY result, as the
// system call fails for it; callers treat an empty path as "no path".
//
// Pure functions: any thread may call them.
#include <cstddef>
#include <string>

// Longest joined text, the terminator of a MAX_PATH buffer excluded.
constexpr size_t kPathJoinMaxLength = 259;

std::wstring PathJoin(const std::wstring& folder, const std::wstring& name);
std::string PathJoin(const std::string& folder, const std::string& name);

// The same join with an explicit separator, so that the Windows form can be
// checked on any host.
std::wstring PathJoinWith(const std::wstring& folder, const std::wstring& name, wchar_t separator);
std::string PathJoinWith(const std::string& folder, const std::string& name, char separator);
