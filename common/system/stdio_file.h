#pragma once
// A C stream on a wide path: the C library's fopen takes narrow text, which
// on Windows is the ANSI code page and cannot name every file the system
// can (a user folder in Cyrillic and Chinese letters). Windows opens the
// wide path itself; elsewhere it is passed as UTF-8.
//
// Thread-safe; the stream belongs to the caller.
#include <string>

#include "common/system/scoped_handle.h"

// `path` opened for binary reading ("rb"); empty when it cannot be opened.
ScopedStdioFile OpenForBinaryReading(const std::wstring& path);
