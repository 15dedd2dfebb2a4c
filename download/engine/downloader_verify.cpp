// The completion check, the hash check with its repairs, and the dispatcher's
// final check.
#include <algorithm>

#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "download/engine/chunk_writers.h"
#include "download/engine/downloader_curl.h"

void DownloaderCurl::CheckFinish(const DownloadItemPtr& item) {
  LogPrintf("Download_CheckFinish.\n");
  AutoMutex lock(file_mutex_);
  if (FileMutexTimedOut(lock)) return;
  if (item) SendEvent(DownloadEvent::ItemReturned, static_cast<uint64_t>(item->id), 0);
  int32_t running_id = -1;
  if (items_.AnyTransferRunning(&running_id)) {
    LogPrintf("Download_CheckFinish : continue. now wait (%d).\n", running_id);
    return;
  }
  if (!running_.load() || cancelled_.load()) return;
  // A failed range is known to be incomplete: the dispatcher hands it over
  // (and that transfer's return checks again) or gives up (and its final
  // check ends the download). Checking now would only start repairs of the
  // very bytes it is about to fetch.
  if (items_.AnyIncompleteFailure(&running_id)) {
    LogPrintf("Download_CheckFinish : wait for dispatch (%d).\n", running_id);
    return;
  }

  const HashCheckResult checked = CheckHash(true);
  if (checked == HashCheckResult::NotVerified || checked == HashCheckResult::Stopped) return;
  if (checked == HashCheckResult::Error) {
    // An unreadable file is not a finished download.
    LogPrintf("Download_CheckFinish : CheckHash error, download failed.\n");
    FailDownload(DownloadError::CheckHashError);
    return;
  }
  LogPrintf("Download_CheckFinish : Finish download.\n");
  CloseFile();
  EndDownload(DownloadState::Finished, DownloadError::NoError, downloaded_.load(), file_size_.load());
}

// Runs with the file mutex held. Damaged chunks are fetched again when
// `start_repairs` is set; a check that can neither pass nor repair anything
// ends the download as failed, so no download waits without an end. A Stop
// ends the hash pass early (Stopped).
HashCheckResult DownloaderCurl::CheckHash(bool start_repairs) {
  file_.Flush();
  const DownloadJob job = Job();
  const HashCheckReport report = CheckPackageHashes(job.target_path, job.file_hash, job.chunk_hashes, &cancelled_);
  if (report.result != HashCheckResult::NotVerified || !start_repairs) return report.result;
  if (report.damaged_chunks.empty()) {
    LogPrintf("Download_CheckHash : file missing or chunk count differs, download failed.\n");
    FailDownload(DownloadError::CheckHashError);
    return HashCheckResult::NotVerified;
  }
  if (StartRepairs(report.damaged_chunks)) repairing_.store(true);
  return HashCheckResult::NotVerified;
}

bool DownloaderCurl::StartRepairs(const std::vector<uint64_t>& damaged_chunks) {
  for (const uint64_t chunk : damaged_chunks) {
    if (HrFailed(RepairData(chunk))) {
      FailDownload(DownloadError::RepairFailError);
      return false;
    }
  }
  return true;
}

// A damaged chunk is fetched from a mirror that has not delivered any of its
// bytes yet (the item map records every range that wrote into it); the
// fastest such mirror, else another the check qualified, else the CDN. Only
// once every qualified mirror and the CDN have served the chunk does the repair bound count, and the repair then
// avoids the mirror that delivered it last.
HResult DownloaderCurl::RepairData(uint64_t chunk) {
  if (cancelled_.load()) return kE_ABORT;
  const ChunkSpan span = ChunkBytes(chunk, file_size_.load());
  const std::vector<DownloadItemInfo> items = items_.Snapshot();
  ItemOrigin origin;
  origin.role = ItemRole::Repair;
  origin.repair_chunk = static_cast<int64_t>(chunk);
  origin.damaged_by = ChunkWriters(items, span.first, span.last);
  const std::string latest = LatestChunkWriter(items, span.first, span.last);
  const bool cdn_tried = CdnKnown() && std::any_of(origin.damaged_by.begin(), origin.damaged_by.end(),
                                                   [this](const std::string& url) { return IsCdnMirrorUrl(url); });

  std::string url = RepairUrlAvoiding(origin.damaged_by);
  const bool every_mirror_tried = url.empty() && (!CdnKnown() || cdn_tried);
  if (!repair_budget_.Take(chunk, TickCountMs(), every_mirror_tried)) {
    LogPrintf("Download_RepairData : repair limit reached, chunk(%d).\n", static_cast<int>(chunk));
    return kE_FAIL;
  }
  if (every_mirror_tried) {
    origin.damaged_by.assign(1, latest);
    url = RepairUrlAvoiding(origin.damaged_by);
  }
  if (url.empty()) {
    if (!CdnKnown() || IsCdnMirrorUrl(latest)) {
      LogPrintf("Download_RepairData : GetBestURL error, start(%d), end(%d).\n", static_cast<int>(span.first),
                static_cast<int>(span.last));
      std::lock_guard<std::mutex> lock(info_mutex_);
      repair_link_.clear();
      return kE_INVALIDARG;
    }
    url = SwitchToCdn(latest, SwitchReasonCode::Repair);
  }
  {
    std::lock_guard<std::mutex> lock(info_mutex_);
    repair_link_ = url;
  }
  const DownloadItemPtr item = items_.Add(url, span.first, span.last, TickCountMs(), std::move(origin));
  LogPrintf("Download_RepairData : GetBestURL Info, start(%d), end(%d), ID(%d).\n", static_cast<int>(span.first),
            static_cast<int>(span.last), item->id);
  return BeginDownloadItem(item);
}

void DownloaderCurl::BeforePass() {
  if (repairing_.load() && repair_budget_.TimeIsUp(TickCountMs())) {
    LogPrintf("Download_Dispatch : repair time is up.\n");
    FailDownload(DownloadError::RepairFailError);
  }
}

// After the dispatcher's loop: a download that neither finished nor was
// stopped gets one last check, and its end event; a give-up's error is the
// error it ends with.
void DownloaderCurl::AfterDispatch() {
  if (cancelled_.load() || Ended()) return;
  AutoMutex lock(file_mutex_);
  if (FileMutexTimedOut(lock) || Ended()) return;
  if (CheckHash(false) == HashCheckResult::Verified) {
    CloseFile();
    EndDownload(DownloadState::Finished, DownloadError::NoError, downloaded_.load(), file_size_.load());
    return;
  }
  LogPrintf("Download_Dispatch : CheckHash download failed.\n");
  std::optional<DownloadError> error;
  {
    std::lock_guard<std::mutex> outcome(outcome_mutex_);
    error = give_up_error_;
  }
  CloseFile();
  EndDownload(DownloadState::Failed, error, downloaded_.load(), file_size_.load());
}
