#pragma once
// What the statistics record keeps of one download: read from the engine
// once it has ended, in the order the engine's contract names.
//
// Threads: ReadDownloadResult runs on the thread that owns the engine (the
// install thread), after the download ended and before the engine is
// stopped; the record is a plain value afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "download/engine/idownloader.h"
#include "report/record/mirror_entries.h"

struct DownloadResultRecord {
  bool succeeded = false;      // engine state 5 (finished and verified)
  int32_t error_code = 0;      // GetErrorCode
  std::string error_name;      // GetErrorName
  int32_t transfer_error = 0;  // GetTransferError (a libcurl code)
  std::string last_fail_link;
  std::string repair_link;
  std::vector<UrlCfg> probed_mirrors;  // GetAllUrlInfo
  std::vector<UsedMirror> used_mirrors;
  double cdn_kilobytes = 0.0;
  // Whether the engine turned to the CDN for each kind of reason.
  bool repair_used_cdn = false;
  bool failure_used_cdn = false;
  bool timeout_used_cdn = false;
  bool success_used_cdn = false;
};

// Reads the engine's diagnostics into a record.
DownloadResultRecord ReadDownloadResult(const IDownloader& engine);

// The used-mirror list from the engine's lists: one entry per mirror record
// with a host, its kilobytes from `used_info` (same host) and its switch
// reasons (SwitchReasonList).
std::vector<UsedMirror> ComposeUsedMirrors(const std::vector<UrlCfg>& mirrors,
                                           const std::vector<UsedUrlInfo>& used_info,
                                           const std::vector<SwitchReason>& reasons);

// Sets the four CDN-fallback flags of `record` from the reasons.
void MarkCdnFallbacks(const std::vector<SwitchReason>& reasons, DownloadResultRecord* record);
