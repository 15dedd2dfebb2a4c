/*
 * Hands the wide path unchanged to _wfopen and wraps the stream.
 */
#include <cstdio>

#include "common/system/stdio_file.h"

ScopedStdioFile OpenForBinaryReading(const std::wstring& path) { return ScopedStdioFile(_wfopen(path.c_str(), L"rb")); }
