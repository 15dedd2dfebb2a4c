/*
 * Converts the wide path to UTF-8 for fopen and wraps the stream.
 */
#include <cstdio>

#include "common/system/stdio_file.h"
#include "common/text/text_convert.h"

ScopedStdioFile OpenForBinaryReading(const std::wstring& path) {
  return ScopedStdioFile(std::fopen(WideToUtf8(path).c_str(), "rb"));
}
