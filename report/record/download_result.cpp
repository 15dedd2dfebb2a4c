#include "report/record/download_result.h"

std::vector<UsedMirror> ComposeUsedMirrors(const std::vector<UrlCfg>& mirrors,
                                           const std::vector<UsedUrlInfo>& used_info,
                                           const std::vector<SwitchReason>& reasons) {
  std::vector<UsedMirror> used;
  for (const UrlCfg& mirror : mirrors) {
    if (mirror.host.empty()) continue;
    UsedMirror entry;
    entry.mirror = mirror;
    for (const UsedUrlInfo& info : used_info) {
      if (info.host == mirror.host) entry.kilobytes = info.kilobytes;
    }
    entry.switch_reason = SwitchReasonList(mirror, reasons);
    used.push_back(entry);
  }
  return used;
}

void MarkCdnFallbacks(const std::vector<SwitchReason>& reasons, DownloadResultRecord* record) {
  for (const SwitchReason& reason : reasons) {
    switch (reason.reason) {
      case SwitchReasonCode::Repair:
        record->repair_used_cdn = true;
        break;
      case SwitchReasonCode::Stall:
        record->timeout_used_cdn = true;
        break;
      case SwitchReasonCode::Failure:
        record->failure_used_cdn = true;
        break;
      case SwitchReasonCode::NewParallelRange:
        record->success_used_cdn = true;
        break;
    }
  }
}

DownloadResultRecord ReadDownloadResult(const IDownloader& engine) {
  DownloadResultRecord record;
  record.succeeded = engine.GetState() == DownloadState::Finished;
  record.probed_mirrors = engine.GetAllUrlInfo();
  const std::vector<UrlCfg> mirrors = engine.GetUrlCfg();
  const std::vector<UsedUrlInfo> used_info = engine.GetUsedUrlInfo();
  const std::vector<SwitchReason> reasons = engine.GetSwitchReasons();
  record.used_mirrors = ComposeUsedMirrors(mirrors, used_info, reasons);
  MarkCdnFallbacks(reasons, &record);
  record.cdn_kilobytes = engine.GetCdnKilobytes();
  record.error_code = static_cast<int32_t>(engine.GetErrorCode());
  record.error_name = engine.GetErrorName();
  record.transfer_error = engine.GetTransferError();
  record.last_fail_link = engine.GetLastFailLink();
  record.repair_link = engine.GetRepairLink();
  return record;
}
