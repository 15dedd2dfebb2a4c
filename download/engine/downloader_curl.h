#pragma once
// DownloaderCurl: the download engine on libcurl. See idownloader.h for what
// the window may rely on.
//
// Inside: the manifest thread loads the manifest and runs the begin step (the
// mirror check, the package file, one worker per byte range and the
// dispatcher); every worker runs the completion check when its transfer
// returns; the check verifies the file and starts repairs of damaged chunks.
//
// Locks, always taken in this order: the file mutex "Download_File" (every
// write, the counters, the completion check), then the event gate (a sent
// event, the cancelled flag). The item table, the information lock and the
// thread group are leaves: nothing else is taken while they are held.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/system/auto_mutex.h"
#include "download/dispatch/dispatcher.h"
#include "download/engine/idownloader.h"
#include "download/engine/output_file.h"
#include "download/engine/thread_group.h"
#include "download/manifest/ixml_parse.h"
#include "download/transfer/item_table.h"
#include "download/transfer/range_transfer.h"
#include "download/verify/hash_check.h"
#include "download/verify/repair_budget.h"

class DownloaderCurl final : public IDownloader, private ITransferOwner, private IDispatchHost {
 public:
  explicit DownloaderCurl(DownloaderSettings settings = DownloaderSettings());
  ~DownloaderCurl() override;

  HResult DownloadFromConfigData(const char* text, size_t length, const std::string& target_path) override;
  HResult DownloadFromConfigUrl(const std::string& url, const std::string& target_path) override;
  HResult DownloadFromConfigFile(const std::wstring& config_path, const std::string& target_path) override;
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
  HResult LoadConfig(IXMLParse* store, const std::string& target_path);
  HResult LoadConfigFile(const std::wstring& config_path, const std::string& target_path);
  void RunManifestThread(const std::string& text);
  void RunConfigDownloadThread();
  bool FetchConfigFile(const std::string& url, const ProxySettings& proxy);
  void EndManifestThread(HResult result);

  // The transfers (downloader_transfers.cpp).
  HResult CheckDownload(DownloadJob& job);
  HResult InitDownload();
  HResult BeginDownloadItem(const DownloadItemPtr& item);
  bool OpenPackageFile(const std::string& target_path);

  // Verification and repair (downloader_verify.cpp).
  void CheckFinish(const DownloadItemPtr& item);
  HashCheckResult CheckHash(bool start_repairs);
  HResult RepairData(uint64_t first, uint64_t last);
  bool StartRepairs(const std::vector<uint64_t>& damaged_chunks);

  // Lifecycle (downloader_curl.cpp).
  void Reset();
  void BeginRun(const std::string& target_path);
  void EndPreviousRun();
  void JoinThreads();
  // Ends the download once: state, running flag, the end event. A second
  // call does nothing; returns whether this call ended it.
  bool EndDownload(DownloadState state, DownloadEvent event, uint64_t value, uint64_t total);
  void FailDownload(DownloadError error);
  void SendEvent(DownloadEvent event, uint64_t value, uint64_t total);
  void CloseFile();
  // Stop sets the cancelled flag before it clears the running flag, so a
  // start that races with it ends with the running flag off.
  void SetRunningUnlessCancelled() {
    running_.store(true);
    if (cancelled_.load()) running_.store(false);
  }
  void SetError(DownloadError error) { error_.store(static_cast<int32_t>(error)); }
  std::string TargetPath() const;
  DownloadJob Job() const;

  // ITransferOwner
  NamedMutex& FileMutex() override { return file_mutex_; }
  size_t WriteAt(uint64_t offset, const char* data, size_t size) override;
  void OnTransferReturned(const DownloadItemPtr& item) override;

  // IDispatchHost
  bool DispatchRunning() const override { return running_.load(); }
  ItemTable& Items() override { return items_; }
  uint64_t FileSize() const override { return file_size_.load(); }
  uint64_t DownloadedBytes() const override { return downloaded_.load(); }
  int32_t TargetTransfers() const override { return item_count_.load(); }
  bool CdnKnown() const override;
  bool IsCdnMirrorUrl(const std::string& url) const override;
  std::string BestUrlAvoiding(const std::string& avoid) override;
  std::string SwitchToCdn(const std::string& given_up_url, SwitchReasonCode reason) override;
  void StartItem(const DownloadItemPtr& item) override { BeginDownloadItem(item); }
  void GiveUp(const DownloadItemInfo& item) override;
  void BeforePass() override;
  void AfterDispatch() override;

  const DownloaderSettings settings_;
  std::shared_ptr<IMirrorSelector> selector_;

  // Event gate: the callback and the cancelled flag change under it, and
  // every event is sent under it, so none leaves after Stop. Recursive: the
  // callback may call back into the engine (Stop, getters).
  mutable std::recursive_mutex event_mutex_;
  DownloadEventCallback callback_;
  std::atomic<bool> cancelled_{false};

  ItemTable items_;
  // "Download_File": every write, the byte counter and the completion check.
  NamedMutex file_mutex_;
  OutputFile file_;  // under file_mutex_

  std::atomic<uint64_t> file_size_{0};
  std::atomic<uint64_t> downloaded_{0};
  std::atomic<int32_t> item_count_{0};
  std::atomic<bool> running_{false};
  std::atomic<bool> ended_{false};
  std::atomic<int32_t> state_{static_cast<int32_t>(DownloadState::Idle)};
  std::atomic<int32_t> error_{0};
  std::atomic<int32_t> transfer_error_{0};
  std::atomic<bool> used_cdn_{false};
  std::atomic<bool> repairing_{false};

  // Texts and lists read by the window while engine threads change them.
  mutable std::mutex info_mutex_;
  DownloadJob job_;
  std::string target_path_;
  std::string config_url_;
  std::vector<UrlCfg> url_cfg_;   // m_vecUrlCfg: the mirrors in use, best first
  std::vector<UrlCfg> all_urls_;  // every manifest slot after the mirror check
  UrlCfg cdn_;
  ProxySettings proxy_;
  std::string last_fail_link_;
  std::string repair_link_;
  std::vector<SwitchReason> switch_reasons_;

  RepairBudget repair_budget_;
  Dispatcher dispatcher_;
  // Started and joined only by the owner's thread (and the manifest thread
  // for the dispatcher, which the owner joins first).
  std::thread manifest_thread_;
  std::thread dispatcher_thread_;
  ThreadGroup workers_;
};
