#pragma once
// Integer reads from a Windows-style INI file ("[section]" / "key=value").
#include <string>

// The value of `key` in `section` of the file, or `fallback` when the file,
// the section or the key is missing. Like the system's reader, a value that
// does not start with a number reads as 0, and leading digits count
// ("12abc" is 12).
int ReadIniInt(const std::wstring& path, const std::wstring& section, const std::wstring& key, int fallback);
