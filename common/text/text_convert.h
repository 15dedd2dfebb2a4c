#pragma once
// Conversions between the program's three kinds of text: narrow text in the
// system's ANSI code page (logs, registry values, web addresses), narrow text
// in the OEM code page (the setup file name when the app source is derived),
// and wide text (paths and window texts). On Windows the code pages are the
// system's; elsewhere both narrow forms are UTF-8.
//
// All functions are thread-safe and never throw for malformed input: bytes
// that cannot be converted become U+FFFD or '?'.
#include <filesystem>
#include <string>

std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::wstring OemToWide(const std::string& text);
std::string WideToOem(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// A filesystem path for a wide path text, without a round trip through the
// ANSI code page on Windows.
std::filesystem::path FsPath(const std::wstring& path);
