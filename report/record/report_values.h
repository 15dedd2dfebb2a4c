#pragma once
// How the statistics record writes its values as text.
//
// Pure functions; any thread.
#include <cstdint>
#include <ctime>
#include <string>

#include "common/text/version_digits.h"  // VersionWithoutDots

// "%02d:%02d:%02d" of hours (not limited to 24), minutes and seconds; an
// empty text for a negative duration (an end that was never recorded).
std::string DurationText(int64_t seconds);

// "%d-%02d-%02d_%02d:%02d:%02d" of the local time.
std::string ReportLocalTimeText(const std::tm& local_time);


// "x64" or "x86".
const char* PlatformText(bool is_64bit);

// A new run identifier: 128 random bits as 32 upper-case hexadecimal digits
// without separators (the digits of a GUID written field after field).
std::string NewRunIdentifier();
