// The begin step, the range workers and what the dispatcher asks of the engine.
#include <algorithm>
#include <iterator>
#include <memory>

#include "common/log/ilog.h"
#include "common/system/clock.h"
#include "common/text/text_convert.h"
#include "download/engine/downloader_curl.h"
#include "download/transfer/range_plan.h"
#include "download/verify/unwritten_spans.h"

// The begin step for a job loaded elsewhere: a start like the others, on
// the calling thread (the mirror check blocks), ending with event 4 when it
// fails before any transfer runs.
HResult DownloaderCurl::BeginDownload(const DownloadJob& job) {
  if (threads_.IsMember()) {
    LogPrintf("Error : BeginDownload called on an engine thread.\n");
    return kE_FAIL;
  }
  BeginRun(job.target_path);
  const HResult result = BeginJob(job);
  EndManifestThread(result);
  return result;
}

HResult DownloaderCurl::BeginJob(const DownloadJob& job) {
  {
    std::lock_guard<std::mutex> lock(info_mutex_);
    job_ = job;
    target_path_ = job.target_path;
  }
  file_size_.store(job.file_size);
  // Digests that do not fit the size can never verify chunk by chunk, and no
  // chunk can be repaired; the whole-file digest alone still decides at the
  // end, so the download goes on and the log says so before the first byte.
  if (job.file_size > 0 && job.chunk_hashes.size() != ChunkCount(job.file_size)) {
    LogPrintf("Download_BeginDownload : %d chunk digests for %d chunks: only the whole-file digest can verify.\n",
              static_cast<int>(job.chunk_hashes.size()), static_cast<int>(ChunkCount(job.file_size)));
  }
  DownloadJob checked = job;
  if (CheckDownload(checked) != kS_OK) {
    // A Stop ends the check early and empty: stopped, not failed.
    if (lifecycle_.Silenced()) return kE_ABORT;
    LogPrintf("Error : BeginDownload (CheckDownload(siItem) != S_OK).\n");
    lifecycle_.SetLoadState(DownloadState::Failed);
    lifecycle_.SetLoadError(DownloadError::DownloadCheckUrlError);
    return kE_FAIL;
  }
  {
    std::lock_guard<std::mutex> lock(info_mutex_);
    job_.threads_per_url = checked.threads_per_url;
  }
  if (!OpenPackageFile(job.target_path)) return lifecycle_.Silenced() ? kE_ABORT : kE_FAIL;
  return InitDownload();
}

HResult DownloaderCurl::CheckDownload(DownloadJob& job) {
  MirrorCheckContext context;
  {
    std::lock_guard<std::mutex> lock(info_mutex_);
    context.proxy = proxy_;
  }
  context.trusted_ca_file = settings_.trusted_ca_file;
  context.cancelled = &lifecycle_.StopFlag();
  used_cdn_.store(false);
  MirrorCheckResult checked = selector_->CheckMirrors(job, context);
  job.threads_per_url = checked.threads_per_url;
  std::lock_guard<std::mutex> lock(info_mutex_);
  url_cfg_ = std::move(checked.chosen);
  all_urls_ = std::move(checked.all_urls);
  cdn_ = std::move(checked.cdn);
  return url_cfg_.empty() ? kE_FAIL : kS_OK;
}

// Creates the package file under the file mutex, so that a Stop either sees
// it and closes it or is seen here and no file stays open.
bool DownloaderCurl::OpenPackageFile(const std::wstring& target_path) {
  AutoMutex lock(file_mutex_);
  if (lock.timed_out()) {
    LogPrintf("Error : Download_File mutex kept by another program for %d ms, download failed.\n",
              static_cast<int>(settings_.file_mutex_wait.count()));
    lifecycle_.SetLoadError(DownloadError::FileMutexTimeoutError);
    return false;
  }
  if (lifecycle_.Silenced()) return false;
  CloseFile();
  downloaded_.store(0);
  resumed_.store(0);
  bool created = OpenKeepingVerifiedChunks(target_path);
  if (!created && lifecycle_.Silenced()) return false;  // a stopped check keeps the file as it is
  if (!created) created = file_.Create(target_path);
  LogPrintf("Download_BeginDownload : OpenFile(%d), Mutex(%d), File(%s).\n", static_cast<int>(file_.LogId()),
            static_cast<int>(file_mutex_.LogId()), WideToAnsi(target_path).c_str());
  if (!created) {
    // Without a file nothing can be written or verified: the download fails
    // now instead of waiting for a check that can never pass.
    LogPrintf("Error : BeginDownload cannot create the file.\n");
    lifecycle_.SetLoadError(DownloadError::CheckHashError);
  }
  return created;
}

// Try Again on a file that an earlier attempt left (at its full size, or cut
// short where its last range stopped): the chunks whose digest matches the
// manifest are kept, and of the others only what was never written (runs of
// zeros, see unwritten_spans.h) is fetched. Every chunk's digest and the
// whole-file check at the end still decide; a chunk that fails is repaired
// whole. Runs with the file mutex held, on the manifest thread.
namespace {
// Shorter runs of zeros in a chunk are taken as the file's own bytes.
constexpr uint64_t kSmallestHole = 512;
}  // namespace

bool DownloaderCurl::OpenKeepingVerifiedChunks(const std::wstring& target_path) {
  missing_.reset();
  kept_bytes_ = 0;
  const DownloadJob job = Job();
  const std::vector<bool> matching = MatchingChunks(target_path, job.file_size, job.chunk_hashes, &lifecycle_.StopFlag());
  const size_t kept = static_cast<size_t>(std::count(matching.begin(), matching.end(), true));
  if (kept == 0 || !file_.OpenExisting(target_path)) return false;
  std::vector<ByteRange> missing;
  uint64_t missing_bytes = 0;
  for (size_t k = 0; k < matching.size(); ++k) {
    if (matching[k]) continue;
    const ChunkSpan span = ChunkBytes(k, job.file_size);
    for (const FileSpan& hole : UnwrittenSpans(target_path, span.first, span.last, kSmallestHole)) {
      missing_bytes += hole.last - hole.first + 1;
      if (!missing.empty() && missing.back().last + 1 == hole.first) {
        missing.back().last = hole.last;
      } else {
        missing.push_back(ByteRange{hole.first, hole.last});
      }
    }
  }
  kept_bytes_ = job.file_size - missing_bytes;
  missing_ = std::move(missing);
  LogPrintf("Download_BeginDownload : keeping %d of %d verified chunks.\n", static_cast<int>(kept),
            static_cast<int>(matching.size()));
  LogPrintf("Download_BeginDownload : fetching %llu of %llu bytes.\n", static_cast<unsigned long long>(missing_bytes),
            static_cast<unsigned long long>(job.file_size));
  return true;
}

namespace {

// The holes of a retry are short, so their ranges are young when the
// download's end comes, and a mirror may already have sent a young range
// whole: nginx's rate limit lets the first second's worth go at once, a
// long link holds a round trip's worth. A split cut inside those bytes would
// receive them, throw them away and fetch them again. So no range is planned
// as long as the dispatcher's smallest split: while pieces wait, a freed
// connection takes the next one, and at the end none is worth splitting
// unless its mirror is slow enough to keep the download waiting.
std::vector<ByteRange> PlanRetryRanges(const std::vector<ByteRange>& missing, size_t count,
                                       const DispatchTiming& timing) {
  return PlanRangesOver(missing, count, timing.smallest_split / 2, timing.smallest_split);
}

}  // namespace

HResult DownloaderCurl::InitDownload() {
  std::vector<UrlCfg> mirrors = GetUrlCfg();
  if (mirrors.empty()) {
    lifecycle_.SetLoadError(DownloadError::DownloadUrlCountError);
    return kE_INVALIDARG;
  }
  downloaded_.store(0);
  const int32_t threads = EffectiveThreadsPerUrl(Job().threads_per_url);
  const size_t count = mirrors.size() * static_cast<size_t>(threads);
  item_count_.store(static_cast<int32_t>(count));
  items_.Clear();
  // A Stop that came during the check holds: nothing is started.
  if (!lifecycle_.StartTransfers()) return kE_ABORT;

  // Every item exists, and every range beyond the transfer count is queued,
  // before the first worker starts: a worker that returns early must find
  // neither incomplete, or it would verify a half-made file.
  const std::vector<ByteRange> ranges =
      missing_ ? PlanRetryRanges(*missing_, count, settings_.dispatch_timing) : PlanRanges(file_size_.load(), count);
  downloaded_.store(kept_bytes_);
  resumed_.store(kept_bytes_);
  const uint32_t now = TickCountMs();
  const size_t started = std::min(ranges.size(), count);
  std::vector<DownloadItemPtr> planned;
  for (size_t i = 0; i < started; ++i) {
    planned.push_back(items_.Add(mirrors[i % mirrors.size()].url, ranges[i].first, ranges[i].last, now));
  }
  waiting_ranges_.assign(ranges.begin() + static_cast<std::ptrdiff_t>(started), ranges.end());
  ranges_waiting_.store(waiting_ranges_.size());
  if (!waiting_ranges_.empty()) {
    LogPrintf("Download_InitDownload : %d ranges wait for a free connection.\n",
              static_cast<int>(waiting_ranges_.size()));
  }
  for (const DownloadItemPtr& item : planned) BeginDownloadItem(item);

  const int32_t dispatcher = threads_.Spawn(EngineThread::Dispatcher, [this] { dispatcher_.Run(); });
  LogPrintf("Download_InitDownload : start download dispatch, thread(%d).\n", dispatcher);
  if (dispatcher < 0) {
    // Without a dispatcher no failed range is handed over and no download
    // that gives up gets its end.
    LogPrintf("Error : Download_InitDownload : no thread for the dispatcher, download failed.\n");
    FailDownload(DownloadError::ThreadStartError);
    return kS_OK;
  }
  if (planned.empty()) CheckFinish(nullptr);  // an empty package: nothing to fetch, only to check
  return kS_OK;
}

// A retry may find more holes than the download has transfers. Each is a
// range of its own (joined with a neighbour, the verified bytes between them
// would be fetched again), and those beyond the transfer count take the
// connection a returning transfer frees, so no more are open than a fresh
// download opens. A failed range that the dispatcher has still to hand over
// keeps its connection: its replacement takes it.
void DownloaderCurl::StartWaitingRanges(const DownloadItemPtr& returned) {
  if (waiting_ranges_.empty()) return;
  const size_t limit = static_cast<size_t>(std::max<int32_t>(1, item_count_.load()));
  DownloadItemPtr freed = returned;
  for (size_t busy = BusyConnections(); busy < limit && !waiting_ranges_.empty() && lifecycle_.Transferring();
       ++busy) {
    StartWaitingRange(WaitingRangeUrl(freed));
    freed.reset();  // its mirror's connection is taken now
  }
  // A stopped or ended download (a refused thread ends it too) starts none.
  if (!lifecycle_.Transferring()) DropWaitingRanges();
}

void DownloaderCurl::StartWaitingRange(const std::string& url) {
  const ByteRange range = waiting_ranges_.front();
  waiting_ranges_.pop_front();
  ranges_waiting_.store(waiting_ranges_.size());
  const DownloadItemPtr item = items_.Add(url, range.first, range.last, TickCountMs());
  LogPrintf("Download_StartWaitingRange : start(%llu), end(%llu), ID(%d), %d still wait.\n",
            static_cast<unsigned long long>(range.first), static_cast<unsigned long long>(range.last), item->id,
            static_cast<int>(waiting_ranges_.size()));
  BeginDownloadItem(item);
}

size_t DownloaderCurl::BusyConnections() const {
  size_t busy = 0;
  for (const DownloadItemPtr& item : items_.Items()) {
    const bool awaits_hand_over = item->status.load() == E_Status_Fail && item->current.load() < item->end.load() + 1;
    if (item->transfer_running.load() || awaits_hand_over) ++busy;
  }
  return busy;
}

std::string DownloaderCurl::WaitingRangeUrl(const DownloadItemPtr& returned) {
  if (returned && returned->status.load() == E_Status_Succeed) return returned->url;
  const std::string fastest = BestUrlAvoiding({});
  if (!fastest.empty()) return fastest;
  const std::vector<UrlCfg> mirrors = GetUrlCfg();
  return mirrors.empty() ? std::string() : mirrors.front().url;
}

void DownloaderCurl::DropWaitingRanges() {
  waiting_ranges_.clear();
  ranges_waiting_.store(0);
}

HResult DownloaderCurl::BeginDownloadItem(const DownloadItemPtr& item) {
  if (!lifecycle_.Transferring()) {
    item->status.store(E_Status_StopByDispatch);
    item->transfer_running.store(false);
    return kE_ABORT;
  }
  ProxySettings proxy;
  {
    std::lock_guard<std::mutex> lock(info_mutex_);
    proxy = proxy_;
  }
  ITransferOwner& owner = *this;
  auto transfer = std::make_shared<RangeTransfer>(item, owner);
  if (!transfer->Configure(proxy, file_size_.load(), settings_.trusted_ca_file)) {
    // Left for the dispatcher, which hands failed ranges to other mirrors.
    item->status.store(E_Status_Fail);
    item->transfer_running.store(false);
    return kE_FAIL;
  }
  const EngineThread role = item->origin.role == ItemRole::Repair ? EngineThread::Repair : EngineThread::Range;
  const int32_t thread = threads_.Spawn(role, [transfer] { transfer->Run(); });
  if (thread < 0) {
    // The system has no thread to give: handing the range on would only ask
    // it again.
    LogPrintf("Error : Download_BeginDownloadItem : no thread for id(%d), download failed.\n", item->id);
    item->status.store(E_Status_Fail);
    item->transfer_running.store(false);
    FailDownload(DownloadError::ThreadStartError);
    return kE_FAIL;
  }
  LogPrintf("Download_BeginDownloadItem : id(%d) thread(%d).\n", item->id, thread);
  return kS_OK;
}

// Called by the range workers with the file mutex held.
size_t DownloaderCurl::WriteAt(uint64_t offset, const char* data, size_t size) {
  if (!lifecycle_.Transferring()) return 0;
  size_t written = 0;
  if (file_.IsOpen() && size > 0) written = file_.WriteAt(offset, data, size);
  if (written < size) {
    // A full disk fails every later write too: handing the range over or
    // repairing it would only churn. The download ends now and says why.
    LogPrintf("Error : writing the package file failed at %llu, system error %d; download failed.\n",
              static_cast<unsigned long long>(offset + written), file_.LastError());
    FailDownload(DownloadError::FileWriteError);
    return written;
  }
  const uint64_t file_size = file_size_.load();
  uint64_t downloaded = downloaded_.load() + size;
  if (downloaded > file_size) downloaded = file_size;
  downloaded_.store(downloaded);
  SendEvent(DownloadEvent::Progress, downloaded, file_size);
  return written;
}

void DownloaderCurl::OnTransferReturned(const DownloadItemPtr& item) {
  // A worker of a download that a new start has replaced checks nothing.
  if (items_.Holds(item)) CheckFinish(item);
  dispatcher_.Wake();
}

// ---- what the dispatcher asks ----

bool DownloaderCurl::CdnKnown() const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return cdn_.valid;
}

bool DownloaderCurl::IsCdnMirrorUrl(const std::string& url) const {
  std::lock_guard<std::mutex> lock(info_mutex_);
  return cdn_.valid && cdn_.url == url;
}

std::string DownloaderCurl::BestUrlAvoiding(const std::vector<std::string>& avoid) {
  std::vector<DownloadItemInfo> items = items_.Snapshot();
  items.erase(std::remove_if(items.begin(), items.end(),
                             [&avoid](const DownloadItemInfo& item) {
                               return std::find(avoid.begin(), avoid.end(), item.url) != avoid.end();
                             }),
              items.end());
  std::string url = selector_->BestUrl(items, std::string());
  if (!url.empty() && selector_->IsCdnUrl(url)) used_cdn_.store(true);
  return url;
}

// A damaged chunk of a file that was already full length has no range
// planned, so no item names a mirror: the mirrors the check qualified are
// asked then, those chosen first (best first), then the others by ping.
std::string DownloaderCurl::RepairUrlAvoiding(const std::vector<std::string>& avoid) {
  const std::string best = BestUrlAvoiding(avoid);
  if (!best.empty()) return best;
  std::lock_guard<std::mutex> lock(info_mutex_);
  const auto usable = [&](const UrlCfg& mirror) {
    return mirror.valid && !selector_->IsCdnUrl(mirror.url) && !(cdn_.valid && cdn_.url == mirror.url) &&
           std::find(avoid.begin(), avoid.end(), mirror.url) == avoid.end();
  };
  for (const UrlCfg& mirror : url_cfg_) {
    if (usable(mirror)) return mirror.url;
  }
  std::vector<UrlCfg> others;
  std::copy_if(all_urls_.begin(), all_urls_.end(), std::back_inserter(others), usable);
  std::stable_sort(others.begin(), others.end(),
                   [](const UrlCfg& a, const UrlCfg& b) { return a.ping_time_ms < b.ping_time_ms; });
  return others.empty() ? std::string() : others.front().url;
}

// Under the file mutex: a worker reads its end, writes and moves its
// position under the same lock, so after this no byte past the new end is
// written by the old range.
bool DownloaderCurl::CutRange(DownloadItem& item, uint64_t keep, uint64_t* piece_start) {
  AutoMutex lock(file_mutex_);
  if (lock.timed_out()) return false;
  const uint64_t current = item.current.load();
  const uint64_t last = item.end.load();
  if (current > last || last - current <= keep) return false;
  *piece_start = current + keep;
  item.end.store(*piece_start);
  return true;
}

std::string DownloaderCurl::SwitchToCdn(const std::string& given_up_url, SwitchReasonCode reason) {
  used_cdn_.store(true);
  SwitchReason record;
  record.host = selector_->HostOfUrl(given_up_url);
  record.reason = reason;
  std::lock_guard<std::mutex> lock(info_mutex_);
  switch_reasons_.push_back(record);
  return cdn_.url;
}

// The error waits for the final check after the loop (AfterDispatch), which
// ends the download with it unless the file verifies or the download has
// already ended another way.
void DownloaderCurl::GiveUp(const DownloadItemInfo& item) {
  const size_t scheme = item.url.find("http://");
  const size_t path = scheme == std::string::npos ? std::string::npos : item.url.find("/download/", scheme);
  if (path != std::string::npos) {
    const size_t host = scheme + 7;
    LogPrintf("Download_Dispatch link :(%s).\n", item.url.substr(host, path - host).c_str());
  }
  // Repairing, the give-up is a repair failure; transferring, a dispatch
  // failure (the lifecycle keeps which).
  if (!lifecycle_.GiveUp()) return;
  transfer_error_.store(item.transfer_result);
  std::lock_guard<std::mutex> lock(info_mutex_);
  last_fail_link_ = item.url;
}
