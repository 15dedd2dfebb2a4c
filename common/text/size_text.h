#pragma once
// Byte counts as short texts for the setup window, the diagnostics window and
// the statistics record: "12.34MB", "5.00KB" or "1024Byte".
//
// Up to 1,024 bytes are written in bytes ("%dByte"), up to 1,048,576 in KB
// ("%.2fKB" of bytes / 1,024, so 1,048,576 reads "1024.00KB") and above that
// in MB ("%.2fMB" of bytes / 1,048,576). The wide forms give the same text.
//
// Pure functions: any thread may call them.
#include <cstdint>
#include <string>

std::string SizeText(uint64_t bytes);
std::wstring SizeTextW(uint64_t bytes);

// The size text of a rate followed by "/s", e.g. "1.50MB/s".
std::string SpeedText(uint64_t bytes_per_second);
std::wstring SpeedTextW(uint64_t bytes_per_second);
