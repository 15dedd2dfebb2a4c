/*
 * Names a download error by using its number as an index into a table. The table and the
 * enumeration must change together, since a name left out in the middle would shift the later
 * ones.
 */
#include "download/core/download_types.h"

#include <array>

namespace {

// Indexed by code; the order is the order of the enumeration.
constexpr std::array<const char*, 25> kErrorNames = {
    "NoError",
    "NoNeedDownload",
    "NeedUpdateDownload",
    "ConfigDownloadError",
    "ConfigLoadError",
    "ConfigLoadVersionError",
    "ConfigLoadFileSizeError",
    "ConfigLoadUrlSizeError",
    "ConfigLoadUrlError",
    "ConfigLoadHashSizeError",
    "ConfigLoadHashError",
    "DownloadCheckUrlError",
    "DownloadMallocError",
    "DownloadUrlCountError",
    "DownloadExeError",
    "DispatchSuccessError",
    "DispatchFailError",
    "DispatchTimeoutError",
    "RepairSuccessError",
    "RepairFailError",
    "RepairTimeoutError",
    "CheckHashError",
    "FileMutexTimeoutError",
    "FileWriteError",
    "ThreadStartError",
};

}  // namespace

std::string DownloadErrorName(DownloadError code) {
  const int32_t value = static_cast<int32_t>(code);
  // The sign is tested before the cast to size_t; a negative code falls through to its digits, so
  // -1 gives "-1".
  if (value >= 0 && static_cast<size_t>(value) < kErrorNames.size()) return kErrorNames[static_cast<size_t>(value)];
  return std::to_string(value);
}
