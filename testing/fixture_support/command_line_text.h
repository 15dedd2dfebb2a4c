#pragma once
// Splitting a Windows command line as the system hands it to a program
// (GetCommandLineW): the program name first, quoted or not, then the
// parameters as one text.
//
// Pure function: any thread may call it.
#include <string>

// The parameters: everything after the program name and the blanks that
// follow it. A quoted program name ends at its closing quote, an unquoted one
// at the first blank or tab (the rule CommandLineToArgvW applies to the
// first word).
std::wstring ParametersOfCommandLine(const std::wstring& command_line);
