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
  // A returned transfer frees a connection for a range or a repair that
  // waits; started before the check below, so that check sees it running.
  StartWaitingRanges(item);
  StartWaitingRepairs();
  int32_t running_id = -1;
  if (items_.AnyTransferRunning(&running_id)) {
    LogPrintf("Download_CheckFinish : continue. now wait (%d).\n", running_id);
    return;
  }
  if (!lifecycle_.Transferring()) return;
  // A failed range is known to be incomplete: the dispatcher hands it over
  // (and that transfer's return checks again) or gives up (and its final
  // check ends the download). Checking now would only start repairs of the
  // very bytes it is about to fetch.
  if (items_.AnyIncompleteFailure(&running_id)) {
    LogPrintf("Download_CheckFinish : wait for dispatch (%d).\n", running_id);
    return;
  }
  // Likewise the bytes of a range that waits for a connection.
  if (!waiting_ranges_.empty()) {
    LogPrintf("Download_CheckFinish : %d ranges wait.\n", static_cast<int>(waiting_ranges_.size()));
    return;
  }
  ActOnHashCheck(CheckHash());
}

// Runs with the file mutex held. A Stop ends the hash pass early (Stopped).
HashCheckReport DownloaderCurl::CheckHash() {
  file_.Flush();
  const DownloadJob job = Job();
  const ThreadStart& start = settings_.thread_start;
  const HelperThreadStart helper = [&start](std::function<void()> body) {
    return start ? start(EngineThread::HashPass, std::move(body)) : std::thread(std::move(body));
  };
  return CheckPackageHashes(job.target_path, job.file_hash, job.chunk_hashes, &lifecycle_.StopFlag(), helper);
}

// A check that can neither pass nor repair anything ends the download as
// failed, so no download waits without an end.
void DownloaderCurl::ActOnHashCheck(const HashCheckReport& report) {
  switch (report.result) {
    case HashCheckResult::Stopped:
      return;
    case HashCheckResult::Verified:
      LogPrintf("Download_CheckFinish : Finish download.\n");
      FinishDownload();
      return;
    case HashCheckResult::Error:
      // An unreadable file is not a finished download.
      LogPrintf("Download_CheckFinish : CheckHash error, download failed.\n");
      FailDownload(DownloadError::CheckHashError);
      return;
    case HashCheckResult::NoThread:
      LogPrintf("Error : Download_CheckHash : no thread for the hash pass, download failed.\n");
      FailDownload(DownloadError::ThreadStartError);
      return;
    case HashCheckResult::NotVerified:
      break;
  }
  if (report.damaged_chunks.empty()) {
    LogPrintf("Download_CheckHash : file missing or chunk count differs, download failed.\n");
    FailDownload(DownloadError::CheckHashError);
    return;
  }
  QueueRepairs(report.damaged_chunks);
}

void DownloaderCurl::QueueRepairs(const std::vector<uint64_t>& damaged_chunks) {
  if (!lifecycle_.StartRepairs()) return;
  waiting_repairs_.assign(damaged_chunks.begin(), damaged_chunks.end());
  StartWaitingRepairs();
}

// Under the file mutex. A mirror that damages every chunk must not get a
// connection per chunk at once: repairs run at most as many together as
// the download has ranges, and the others wait for a transfer to return.
void DownloaderCurl::StartWaitingRepairs() {
  if (waiting_repairs_.empty() || !lifecycle_.Transferring()) return;
  const size_t limit = static_cast<size_t>(std::max<int32_t>(1, item_count_.load()));
  size_t running = RunningRepairs();
  while (!waiting_repairs_.empty() && running < limit) {
    const uint64_t chunk = waiting_repairs_.front();
    waiting_repairs_.pop_front();
    const HResult result = RepairData(chunk);
    if (result == kE_ABORT) return;
    if (HrFailed(result)) {
      // A refused thread has ended the download already; the first end wins.
      FailDownload(DownloadError::RepairFailError);
      return;
    }
    ++running;
  }
  if (!waiting_repairs_.empty()) {
    LogPrintf("Download_RepairData : %d repairs wait for a free connection.\n",
              static_cast<int>(waiting_repairs_.size()));
  }
}

size_t DownloaderCurl::RunningRepairs() const {
  size_t running = 0;
  for (const DownloadItemPtr& item : items_.Items()) {
    if (item->origin.repair_chunk >= 0 && item->transfer_running.load()) ++running;
  }
  return running;
}

// A damaged chunk is fetched from a mirror that has not delivered any of its
// bytes yet (the item map records every range that wrote into it); the
// fastest such mirror, else another the check qualified, else the CDN. Only
// once every qualified mirror and the CDN have served the chunk does the repair bound count, and the repair then
// avoids the mirror that delivered it last.
HResult DownloaderCurl::RepairData(uint64_t chunk) {
  if (!lifecycle_.Transferring()) return kE_ABORT;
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
  if (lifecycle_.Phase() == DownloadPhase::Repairing && repair_budget_.TimeIsUp(TickCountMs())) {
    LogPrintf("Download_Dispatch : repair time is up.\n");
    FailDownload(DownloadError::RepairFailError);
  }
  StartRangesFreedByDispatch();
}

// A failed range keeps its connection until the dispatcher settles it
// (hands it over, retries it on its own mirror after a pause, or gives up),
// and only a returning transfer passes a connection on: each pass looks
// again, so no range is left waiting once nothing is left to return. The
// lock is taken only when a range waits (a hash pass holds it for long).
void DownloaderCurl::StartRangesFreedByDispatch() {
  if (ranges_waiting_.load() == 0) return;
  AutoMutex lock(file_mutex_);
  if (FileMutexTimedOut(lock)) return;
  StartWaitingRanges(nullptr);
}

// After the dispatcher's loop: a download that gave up (neither ended nor
// stopped) gets one last check, and its end event; a give-up's error is the
// error it fails with.
void DownloaderCurl::AfterDispatch() {
  if (lifecycle_.Silenced() || lifecycle_.Ended()) return;
  AutoMutex lock(file_mutex_);
  if (FileMutexTimedOut(lock) || lifecycle_.Ended()) return;
  const HashCheckReport report = CheckHash();
  if (report.result == HashCheckResult::Stopped) return;
  if (report.result == HashCheckResult::Verified) {
    FinishDownload();
    return;
  }
  LogPrintf("Download_Dispatch : CheckHash download failed.\n");
  if (report.result == HashCheckResult::NoThread) {
    FailDownload(DownloadError::ThreadStartError);
    return;
  }
  FailDownload(std::nullopt);
}
