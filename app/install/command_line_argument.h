#pragma once
// Values from outside the program (the setup file's name, the path box, the
// statistics channel) end up on the command lines of the product installer
// and of the product. The receiving side splits its command line by the
// Windows argument rules (CommandLineToArgvW and the C runtime), so a value
// with a blank would become two switches and a folder ending in "\" would
// swallow the closing quote. These helpers keep every value one argument.
//
// Pure functions: any thread may call them.
#include <string>

// The text to put between two double quotes so that the Windows argument
// rules give back exactly `value`: a run of backslashes before a quote or
// before the closing quote is doubled, a quote is escaped as \". A value
// without quotes and without a trailing backslash is returned unchanged.
std::wstring EscapeForQuotes(const std::wstring& value);

// `value` as it is when it holds no blank, tab, line break or double quote
// (and is not empty); otherwise enclosed in double quotes with
// EscapeForQuotes, so that "my trial" stays one argument.
std::wstring QuoteArgumentIfNeeded(const std::wstring& value);
