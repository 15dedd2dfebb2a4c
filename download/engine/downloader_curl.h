#pragma once
// DownloaderCurl: the download engine on libcurl. See idownloader.h for what
// the window may rely on.
//
// One download's lifecycle, as this class runs it (the phases and their
// moves: download_lifecycle.h, the one place that decides them):
//
//   Idle --start--> Loading (manifest thread: load, chunk-count check,
//        mirror check, file)
//        --> Transferring (one worker per range, the dispatcher thread;
//            a retry's ranges beyond the transfer count wait for a
//            transfer to return; every worker runs the completion check
//            when its transfer returns: once no range runs or waits, it
//            hashes the file and, on what the hash pass found, ends the
//            download or queues repairs)
//        --> Repairing (repairs queued, at most as many at once as the
//            download has ranges)
//        --> exactly one end: Finished (state 5, event 5) or Failed
//            (state 4, or 3 for a manifest too new; event 4)
//   Stop at any point: Stopped, no further event, file closed.
//
// Every end goes through EndDownload, which asks the lifecycle for the move:
// the first end wins whole (state, error code, end event); a later failure
// (a give-up, the repair time limit) finds the download ended and changes
// nothing. The dispatcher's give-up (GivenUp) leaves its error for the final
// check. A thread the system refuses to start ends the download as failed
// (ThreadStartError).
//
// Threads, all in one ThreadGroup: the manifest thread (per start), the
// dispatcher thread (per download) and the workers (per range). Finished
// threads are joined whenever a new one starts; the owner's starts and the
// destructor join the rest. A start made on an engine thread (from inside
// the event callback) reserves the engine and stops the download at once,
// leaving the joining to the new manifest thread, so no thread ever joins
// itself or waits for a worker that waits for a lock it holds; a Stop
// before that thread begins cancels the reservation.
//
// Locks, always taken in this order: the file mutex "Download_File" (every
// write, the counters, the completion check, the waiting ranges and
// repairs), then the event gate (a sent event, the Stop move). The
// lifecycle's lock, the item table, the information lock and the thread
// group are leaves: nothing else is taken while they are held.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <optional>
#include <vector>

#include "common/system/auto_mutex.h"
#include "download/dispatch/dispatcher.h"
#include "download/engine/download_lifecycle.h"
#include "download/engine/idownloader.h"
#include "download/engine/output_file.h"
#include "download/engine/thread_group.h"
#include "download/manifest/ixml_parse.h"
#include "download/transfer/item_table.h"
#include "download/transfer/range_plan.h"
#include "download/transfer/range_transfer.h"
#include "download/verify/hash_check.h"
#include "download/verify/repair_budget.h"

class DownloaderCurl final : public IDownloader, private ITransferOwner, private IDispatchHost {
 public:
  explicit DownloaderCurl(DownloaderSettings settings = DownloaderSettings());
  ~DownloaderCurl() override;

  HResult DownloadFromConfigData(const char* text, size_t length, const std::wstring& target_path) override;
  HResult DownloadFromConfigUrl(const std::string& url, const std::wstring& target_path) override;
  HResult DownloadFromConfigFile(const std::wstring& config_path, const std::wstring& target_path) override;
  HResult BeginDownload(const DownloadJob& job) override;
  HResult Stop() override;
  bool IsRunning() const override;
  HResult SetEventCallback(DownloadEventCallback callback) override;
  HResult GetProgress(DownloadProgress* progress) const override;
  DownloadState GetState() const override;
  void SetProxy(const ProxySettings& proxy) override;
  bool IsUsingCdn() const override;
  DownloadError GetErrorCode() const override;
  std::string GetErrorName() const override;
  std::string GetLastFailLink() const override;
  std::string GetRepairLink() const override;
  int32_t GetTransferError() const override;
  std::vector<UrlCfg> GetAllUrlInfo() const override;
  std::vector<UrlCfg> GetUrlCfg() const override;
  double GetCdnKilobytes() const override;
  std::vector<UsedUrlInfo> GetUsedUrlInfo() const override;
  std::vector<SwitchReason> GetSwitchReasons() const override;

 private:
  // The manifest routes (downloader_config.cpp).
  HResult OnConfigDownloaded(bool fetched);
  HResult LoadConfigData(const std::string& text);
  HResult LoadConfig(IXMLParse* store, const std::wstring& target_path);
  HResult LoadConfigFile(const std::wstring& config_path, const std::wstring& target_path);
  void RunManifestThread(const std::string& text);
  void RunConfigDownloadThread(const std::string& url);
  bool FetchConfigFile(const std::string& url, const ProxySettings& proxy);
  void EndManifestThread(HResult result);

  // The transfers (downloader_transfers.cpp).
  // The begin step of a loaded job, on the manifest thread (or the caller's).
  HResult BeginJob(const DownloadJob& job);
  HResult CheckDownload(DownloadJob& job);
  HResult InitDownload();
  // Starts the worker of `item`; a thread the system refuses ends the
  // download (ThreadStartError).
  HResult BeginDownloadItem(const DownloadItemPtr& item);
  bool OpenPackageFile(const std::wstring& target_path);
  bool OpenKeepingVerifiedChunks(const std::wstring& target_path);
  // Under the file mutex: starts waiting ranges while fewer connections are
  // busy than the download has transfers; `returned` (may be empty) is the
  // transfer whose return freed one.
  void StartWaitingRanges(const DownloadItemPtr& returned);
  // Starts the first waiting range on `url`.
  void StartWaitingRange(const std::string& url);
  size_t BusyConnections() const;
  // The mirror a waiting range starts on: that of the transfer which just
  // finished its own range, else the fastest, else the best the check chose.
  std::string WaitingRangeUrl(const DownloadItemPtr& returned);
  // Under the file mutex, or with no other engine thread running.
  void DropWaitingRanges();

  // Verification and repair (downloader_verify.cpp), under the file mutex.
  void CheckFinish(const DownloadItemPtr& item);
  // The hash pass; it only reports what it found.
  HashCheckReport CheckHash();
  // The completion check's answer to a hash pass: finish, fail or repair.
  void ActOnHashCheck(const HashCheckReport& report);
  void QueueRepairs(const std::vector<uint64_t>& damaged_chunks);
  // Starts queued repairs while fewer run than the download has ranges.
  void StartWaitingRepairs();
  size_t RunningRepairs() const;
  HResult RepairData(uint64_t chunk);
  // On the dispatcher thread, before a pass (takes the file mutex).
  void StartRangesFreedByDispatch();

  // Lifecycle (downloader_curl.cpp).
  void Reset();
  // Starts `body` on a new manifest thread after ending what an earlier start
  // left running and resetting; see the class comment for a start made on
  // an engine thread.
  void StartRun(const std::wstring& target_path, std::function<void()> body);
  void RestartFromCallback(const std::wstring& target_path, std::function<void()> body);
  void BeginRun(const std::wstring& target_path);
  bool BeginReservedRun(uint64_t reservation, const std::wstring& target_path);
  // What Stop does besides the move: items stopped, file closed, counters
  // cleared, the dispatcher woken.
  void HaltRun();
  // Ends the download once (the lifecycle decides): the file closed, and
  // event 5 (`finished`) or 4 with (`value`, `total`). `error` empty keeps
  // the error the load step or a give-up set.
  void EndDownload(bool finished, std::optional<DownloadError> error, uint64_t value, uint64_t total);
  void FinishDownload();
  void FailDownload(std::optional<DownloadError> error);
  // After a wait for the file mutex: true, with the download failed and the
  // cause logged, when the wait ran out (the caller then leaves the file
  // alone); false when the lock is held.
  bool FileMutexTimedOut(const AutoMutex& lock);
  void SendEvent(DownloadEvent event, uint64_t value, uint64_t total);
  void CloseFile();
  std::wstring TargetPath() const;
  DownloadJob Job() const;

  // ITransferOwner
  NamedMutex& FileMutex() override { return file_mutex_; }
  size_t WriteAt(uint64_t offset, const char* data, size_t size) override;
  void OnTransferReturned(const DownloadItemPtr& item) override;

  // IDispatchHost
  bool DispatchRunning() const override { return lifecycle_.Transferring(); }
  ItemTable& Items() override { return items_; }
  uint64_t FileSize() const override { return file_size_.load(); }
  uint64_t DownloadedBytes() const override { return downloaded_.load(); }
  int32_t TargetTransfers() const override { return item_count_.load(); }
  bool CdnKnown() const override;
  bool IsCdnMirrorUrl(const std::string& url) const override;
  std::string BestUrlAvoiding(const std::vector<std::string>& avoid) override;
  std::string RepairUrlAvoiding(const std::vector<std::string>& avoid) override;
  std::string SwitchToCdn(const std::string& given_up_url, SwitchReasonCode reason) override;
  bool CutRange(DownloadItem& item, uint64_t keep, uint64_t* piece_start) override;
  void StartItem(const DownloadItemPtr& item) override { BeginDownloadItem(item); }
  void GiveUp(const DownloadItemInfo& item) override;
  void BeforePass() override;
  void AfterDispatch() override;

  const DownloaderSettings settings_;
  std::shared_ptr<IMirrorSelector> selector_;

  DownloadLifecycle lifecycle_;
  // Event gate: the callback and the Stop move change under it, and every
  // event is sent under it, so none leaves after Stop. Recursive: the
  // callback may call back into the engine (Stop, a new start, getters).
  mutable std::recursive_mutex event_mutex_;
  DownloadEventCallback callback_;

  ItemTable items_;
  // "Download_File": every write, the byte counter and the completion check.
  NamedMutex file_mutex_;
  OutputFile file_;  // under file_mutex_

  std::atomic<uint64_t> file_size_{0};
  std::atomic<uint64_t> downloaded_{0};
  std::atomic<uint64_t> resumed_{0};  // of downloaded_, what the file held at the start
  std::atomic<int32_t> item_count_{0};
  std::atomic<int32_t> transfer_error_{0};
  std::atomic<bool> used_cdn_{false};
  // Damaged chunks waiting for a free connection; under file_mutex_ (and
  // cleared by Reset, when no other engine thread runs).
  std::deque<uint64_t> waiting_repairs_;
  // A retry's ranges beyond the transfer count, waiting for a free
  // connection; under file_mutex_ once the workers run (filled by the begin
  // step before the first starts, cleared by Reset). A stopped or ended
  // download drops them at the next look (StartWaitingRanges), so none
  // starts. `ranges_waiting_` is their count, for the dispatcher's look
  // without the lock.
  std::deque<ByteRange> waiting_ranges_;
  std::atomic<size_t> ranges_waiting_{0};

  // Texts and lists read by the window while engine threads change them.
  mutable std::mutex info_mutex_;
  DownloadJob job_;
  std::wstring target_path_;
  std::vector<UrlCfg> url_cfg_;   // m_vecUrlCfg: the mirrors in use, best first
  std::vector<UrlCfg> all_urls_;  // every manifest slot after the mirror check
  UrlCfg cdn_;
  ProxySettings proxy_;
  std::string last_fail_link_;
  std::string repair_link_;
  std::vector<SwitchReason> switch_reasons_;

  // A new attempt on a file an earlier one left: the spans still to fetch
  // (the chunks that did not match) and the bytes kept. Manifest thread only.
  std::optional<std::vector<ByteRange>> missing_;
  uint64_t kept_bytes_ = 0;

  RepairBudget repair_budget_;
  Dispatcher dispatcher_;
  ThreadGroup threads_;
};
