#include "download/engine/downloader_curl.h"

#include <utility>

#include "common/log/ilog.h"
#include "download/engine/manifest_order_selector.h"
#include "download/transfer/curl_handle.h"

namespace {

// Events carry the low 32 bits of 64-bit counters.
int32_t Low32(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFu)); }

std::shared_ptr<IMirrorSelector> SelectorFor(const DownloaderSettings& settings) {
  if (settings.mirror_selector) return settings.mirror_selector;
  return std::make_shared<ManifestOrderSelector>(settings.cdn_markers, settings.cdn_label);
}

}  // namespace

HResult CreateDownloader(DownloaderSettings settings, std::unique_ptr<IDownloader>* downloader) {
  if (!downloader) return kE_POINTER;
  try {
    downloader->reset(new DownloaderCurl(std::move(settings)));
  } catch (...) {
    return kE_FAIL;
  }
  return kS_OK;
}

DownloaderCurl::DownloaderCurl(DownloaderSettings settings)
    : settings_(std::move(settings)),
      selector_(SelectorFor(settings_)),
      file_mutex_(kDownloadFileMutexName, settings_.file_mutex_wait),
      repair_budget_(settings_.repair_limits),
      dispatcher_(*this, settings_.dispatch_timing),
      threads_(settings_.thread_start ? settings_.thread_start : ThreadStart(StartSystemThread)) {
  EnsureCurlReady();
}

DownloaderCurl::~DownloaderCurl() {
  Stop();
  threads_.JoinAll();
}

// ---- lifecycle ----

// Only when no other engine thread runs (after the joins of a start).
void DownloaderCurl::Reset() {
  downloaded_.store(0);
  transfer_error_.store(0);
  repair_budget_.Reset(settings_.repair_limits);
  waiting_repairs_.clear();
  DropWaitingRanges();
  std::lock_guard<std::mutex> lock(info_mutex_);
  last_fail_link_.clear();
  repair_link_.clear();
  switch_reasons_.clear();
}

void DownloaderCurl::StartRun(const std::wstring& target_path, std::function<void()> body) {
  if (threads_.IsMember()) {
    RestartFromCallback(target_path, std::move(body));
    return;
  }
  BeginRun(target_path);
  if (threads_.Spawn(EngineThread::Manifest, std::move(body)) < 0) {
    LogPrintf("Download_Thread_Download_Cfg : error.\n");
    EndDownload(false, DownloadError::ThreadStartError, 0, 0);
  }
}

// Inside the event callback this thread may hold the file mutex that other
// workers wait for: the download stops now, and the new manifest thread
// joins the old threads (this one included, once it has returned) before it
// begins. Until then the engine is reserved for it; a Stop meanwhile
// cancels the reservation, and the new thread then does nothing.
void DownloaderCurl::RestartFromCallback(const std::wstring& target_path, std::function<void()> body) {
  uint64_t reservation = 0;
  {
    std::lock_guard<std::recursive_mutex> gate(event_mutex_);
    reservation = lifecycle_.Reserve();
  }
  HaltRun();
  const int32_t thread =
      threads_.Spawn(EngineThread::Manifest, [this, reservation, target_path, body = std::move(body)] {
        threads_.JoinAll();
        if (BeginReservedRun(reservation, target_path)) body();
      });
  if (thread < 0) {
    LogPrintf("Download_Thread_Download_Cfg : error.\n");
    EndDownload(false, DownloadError::ThreadStartError, 0, 0);
  }
}

// A start on the owner's thread: what an earlier start left running ends
// first, since its threads would write into this run's file and counters.
void DownloaderCurl::BeginRun(const std::wstring& target_path) {
  if (!threads_.Empty() || lifecycle_.Running()) {
    Stop();
    threads_.JoinAll();
  }
  Reset();
  lifecycle_.Begin();
  std::lock_guard<std::mutex> lock(info_mutex_);
  target_path_ = target_path;
}

bool DownloaderCurl::BeginReservedRun(uint64_t reservation, const std::wstring& target_path) {
  if (!lifecycle_.BeginReserved(reservation)) {
    LogPrintf("Download_Thread_Download_Cfg : stopped before it began.\n");
    return false;
  }
  Reset();
  std::lock_guard<std::mutex> lock(info_mutex_);
  target_path_ = target_path;
  return true;
}

HResult DownloaderCurl::Stop() {
  {
    // Under the gate: an event being sent on another thread has left when
    // Stop returns, and none follows.
    std::lock_guard<std::recursive_mutex> gate(event_mutex_);
    lifecycle_.Stop();
  }
  HaltRun();
  return kS_OK;
}

void DownloaderCurl::HaltRun() {
  items_.SetAllStatuses(E_Status_StopByDispatch);
  {
    // A hash pass that holds the mutex sees the stop flag and ends early.
    // A mutex that another program keeps leaves the file open until the
    // engine is deleted: closing it under a writer could tear a write.
    AutoMutex lock(file_mutex_);
    if (!lock.timed_out()) CloseFile();
  }
  file_size_.store(0);
  downloaded_.store(0);
  resumed_.store(0);
  dispatcher_.Wake();
}

void DownloaderCurl::EndDownload(bool finished, std::optional<DownloadError> error, uint64_t value, uint64_t total) {
  // Every event leaves under the file mutex, so the lock order (file mutex,
  // then event gate) holds even when the callback calls Stop. The end comes
  // even when someone else keeps the mutex; the file then stays as it is.
  // An ended download is not made to wait for that mutex again.
  if (lifecycle_.Ended()) return;
  AutoMutex lock(file_mutex_);
  const bool ended = finished ? lifecycle_.Finish(error.value_or(DownloadError::NoError)) : lifecycle_.Fail(error);
  if (!ended) return;
  // Writers look at the phase under this lock, so none writes after it.
  if (!lock.timed_out()) CloseFile();
  if (!finished) items_.ChangeAllStatuses(E_Status_Runing, E_Status_StopByDispatch);
  SendEvent(finished ? DownloadEvent::Finished : DownloadEvent::Failed, value, total);
  dispatcher_.Wake();
}

void DownloaderCurl::FinishDownload() { EndDownload(true, DownloadError::NoError, downloaded_.load(), file_size_.load()); }

void DownloaderCurl::FailDownload(std::optional<DownloadError> error) {
  EndDownload(false, error, downloaded_.load(), file_size_.load());
}

bool DownloaderCurl::FileMutexTimedOut(const AutoMutex& lock) {
  if (!lock.timed_out()) return false;
  LogPrintf("Error : Download_File mutex kept by another program for %d ms, download failed.\n",
            static_cast<int>(settings_.file_mutex_wait.count()));
  FailDownload(DownloadError::FileMutexTimeoutError);
  return true;
}

void DownloaderCurl::SendEvent(DownloadEvent event, uint64_t value, uint64_t total) {
  std::lock_guard<std::recursive_mutex> gate(event_mutex_);
  if (lifecycle_.Silenced() || !callback_) return;
  callback_(static_cast<int32_t>(event), Low32(value), Low32(total));
}

void DownloaderCurl::CloseFile() {
  LogPrintf("Download_CloseFile.\n");
  if (!file_.IsOpen()) return;
  const int result = file_.Close();
  LogPrintf("CloseFile %d.\n", result);
}

std::wstring DownloaderCurl::TargetPath() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return target_path_;
}

DownloadJob DownloaderCurl::Job() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return job_;
}

// ---- getters ----

bool DownloaderCurl::IsRunning() const { return lifecycle_.Running(); }

HResult DownloaderCurl::SetEventCallback(DownloadEventCallback callback) {
  std::lock_guard<std::recursive_mutex> gate(event_mutex_);
  callback_ = std::move(callback);
  return callback_ ? kS_OK : kE_POINTER;
}

HResult DownloaderCurl::GetProgress(DownloadProgress* progress) const {
  if (!progress) return kE_POINTER;
  progress->item_count = item_count_.load();
  progress->file_size = file_size_.load();
  progress->downloaded = downloaded_.load();
  progress->resumed = resumed_.load();
  progress->items.clear();
  for (DownloadItemInfo& info : items_.Snapshot()) progress->items.emplace(info.id, std::move(info));
  return kS_OK;
}

DownloadState DownloaderCurl::GetState() const { return lifecycle_.State(); }

void DownloaderCurl::SetProxy(const ProxySettings& proxy) {
  std::lock_guard<std::mutex> lock(info_mutex_);
  proxy_ = proxy;
}

bool DownloaderCurl::IsUsingCdn() const { return used_cdn_.load(); }

DownloadError DownloaderCurl::GetErrorCode() const { return lifecycle_.Error(); }

std::string DownloaderCurl::GetErrorName() const { return DownloadErrorName(GetErrorCode()); }

std::string DownloaderCurl::GetLastFailLink() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return last_fail_link_;
}

std::string DownloaderCurl::GetRepairLink() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return repair_link_;
}

int32_t DownloaderCurl::GetTransferError() const { return transfer_error_.load(); }

std::vector<UrlCfg> DownloaderCurl::GetAllUrlInfo() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return all_urls_;
}

std::vector<UrlCfg> DownloaderCurl::GetUrlCfg() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return url_cfg_;
}

std::vector<SwitchReason> DownloaderCurl::GetSwitchReasons() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return switch_reasons_;
}

double DownloaderCurl::GetCdnKilobytes() const {
  double kilobytes = 0;
  for (const DownloadItemInfo& item : items_.Snapshot()) {
    if (selector_->IsCdnUrl(item.url)) kilobytes += static_cast<double>(item.current - item.start) / 1024.0;
  }
  return kilobytes;
}

std::vector<UsedUrlInfo> DownloaderCurl::GetUsedUrlInfo() const {
  const std::vector<UrlCfg> mirrors = GetUrlCfg();
  const std::vector<DownloadItemInfo> items = items_.Snapshot();
  std::vector<UsedUrlInfo> used;
  for (const UrlCfg& mirror : mirrors) {
    if (mirror.host.empty()) continue;
    UsedUrlInfo info;
    info.host = mirror.host;
    if (selector_->IsCdnUrl(mirror.url)) {
      info.kilobytes = static_cast<uint64_t>(GetCdnKilobytes());
    } else {
      double kilobytes = 0;
      for (const DownloadItemInfo& item : items) {
        if (item.url.find(mirror.host) != std::string::npos) {
          kilobytes += static_cast<double>(item.current - item.start) / 1024.0;
        }
      }
      info.kilobytes = static_cast<uint64_t>(kilobytes);
    }
    used.push_back(info);
  }
  return used;
}
