// The completion check, the hash check with its repairs, and the dispatcher's
// final check.
#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "download/engine/downloader_curl.h"

void DownloaderCurl::CheckFinish(const DownloadItemPtr& item) {
  LogPrintf("Download_CheckFinish.\n");
  AutoMutex lock(file_mutex_);
  if (item) SendEvent(DownloadEvent::ItemReturned, static_cast<uint64_t>(item->id), 0);
  int32_t running_id = -1;
  if (items_.AnyTransferRunning(&running_id)) {
    LogPrintf("Download_CheckFinish : continue. now wait (%d).\n", running_id);
    return;
  }
  if (!running_.load()) return;
  // A failed range is known to be incomplete: the dispatcher hands it over
  // (and that transfer's return checks again) or gives up (and its final
  // check ends the download). Checking now would only start repairs of the
  // very bytes it is about to fetch.
  if (items_.AnyIncompleteFailure(&running_id)) {
    LogPrintf("Download_CheckFinish : wait for dispatch (%d).\n", running_id);
    return;
  }

  const HashCheckResult checked = CheckHash(true);
  if (checked == HashCheckResult::NotVerified) return;
  if (checked == HashCheckResult::Error) {
    // An unreadable file is not a finished download.
    LogPrintf("Download_CheckFinish : CheckHash error, download failed.\n");
    FailDownload(DownloadError::CheckHashError);
    return;
  }
  LogPrintf("Download_CheckFinish : Finish download.\n");
  CloseFile();
  EndDownload(DownloadState::Finished, DownloadEvent::Finished, downloaded_.load(), file_size_.load());
}

// Runs with the file mutex held. Damaged chunks are fetched again when
// `start_repairs` is set; a check that can neither pass nor repair anything
// ends the download as failed, so no download waits without an end.
HashCheckResult DownloaderCurl::CheckHash(bool start_repairs) {
  file_.Flush();
  const DownloadJob job = Job();
  const HashCheckReport report = CheckPackageHashes(job.target_path, job.file_hash, job.chunk_hashes);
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
  const uint64_t file_size = file_size_.load();
  for (const uint64_t chunk : damaged_chunks) {
    if (!repair_budget_.Take(chunk, TickCountMs())) {
      LogPrintf("Download_RepairData : repair limit reached, chunk(%d).\n", static_cast<int>(chunk));
      FailDownload(DownloadError::RepairFailError);
      return false;
    }
    const ChunkSpan span = ChunkBytes(chunk, file_size);
    if (HrFailed(RepairData(span.first, span.last))) {
      FailDownload(DownloadError::RepairFailError);
      return false;
    }
  }
  return true;
}

HResult DownloaderCurl::RepairData(uint64_t first, uint64_t last) {
  if (cancelled_.load()) return kE_ABORT;
  std::string avoid;
  for (const DownloadItemPtr& item : items_.Items()) {
    if (item->start <= first && item->end.load() >= last) {
      avoid = item->url;
      break;
    }
  }
  std::string url = BestUrlAvoiding(avoid);
  if (url.empty()) {
    if (!CdnKnown()) {
      LogPrintf("Download_RepairData : GetBestURL error, start(%d), end(%d).\n", static_cast<int>(first),
                static_cast<int>(last));
      std::lock_guard<std::mutex> lock(info_mutex_);
      repair_link_.clear();
      return kE_INVALIDARG;
    }
    url = SwitchToCdn(avoid, SwitchReasonCode::Repair);
  }
  {
    std::lock_guard<std::mutex> lock(info_mutex_);
    repair_link_ = url;
  }
  const DownloadItemPtr item = items_.Add(url, first, last, TickCountMs());
  LogPrintf("Download_RepairData : GetBestURL Info, start(%d), end(%d), ID(%d).\n", static_cast<int>(first),
            static_cast<int>(last), item->id);
  return BeginDownloadItem(item);
}

void DownloaderCurl::BeforePass() {
  if (repairing_.load() && repair_budget_.TimeIsUp(TickCountMs())) {
    LogPrintf("Download_Dispatch : repair time is up.\n");
    FailDownload(DownloadError::RepairFailError);
  }
}

// After the dispatcher's loop: a download that neither finished nor was
// stopped gets one last check, and its end event.
void DownloaderCurl::AfterDispatch() {
  if (cancelled_.load() || ended_.load()) return;
  AutoMutex lock(file_mutex_);
  if (ended_.load()) return;
  if (CheckHash(false) == HashCheckResult::Verified) {
    SetError(DownloadError::NoError);
    CloseFile();
    EndDownload(DownloadState::Finished, DownloadEvent::Finished, downloaded_.load(), file_size_.load());
    return;
  }
  LogPrintf("Download_Dispatch : CheckHash download failed.\n");
  CloseFile();
  EndDownload(DownloadState::Failed, DownloadEvent::Failed, downloaded_.load(), file_size_.load());
}
