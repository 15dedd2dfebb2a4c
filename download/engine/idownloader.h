#pragma once
// The download engine as the setup window sees it: one object that loads a
// manifest, checks the mirrors, fetches the package over several ranged
// transfers, verifies it chunk by chunk and reports through an event callback
// and polled getters.
//
// Threads: every operation may be called from the owner's thread (the
// window's) while the engine's own threads run; the getters may also be
// called from the event callback. Events arrive on engine threads: 3 after
// every write, 7 after every transfer, and exactly one of 4 (failed) or 5
// (finished) at the end of a download. After `Stop` returns no event is sent
// any more, `IsRunning` is false and the package file is closed; that holds
// for a start made inside the event callback too, when Stop comes before
// its download has set up. A thread the system refuses to start ends the
// download with event 4 and ThreadStartError. Deleting the
// engine stops it and waits for every thread it started; do that on a thread
// that is not one of the engine's (not inside the event callback).
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/system/auto_mutex.h"
#include "download/core/download_job.h"
#include "download/core/download_types.h"
#include "download/core/hresult.h"
#include "download/dispatch/dispatcher.h"
#include "download/dispatch/switch_reason.h"
#include "download/engine/mirror_selection.h"
#include "download/engine/thread_start.h"
#include "download/transfer/download_item.h"
#include "download/transfer/proxy_settings.h"
#include "download/verify/repair_budget.h"

// A copy of the engine's counters and items at one moment.
struct DownloadProgress {
  int32_t item_count = 0;  // target number of parallel transfers
  uint64_t file_size = 0;
  uint64_t downloaded = 0;
  // Of `downloaded`, the bytes the file already held, verified, when this
  // run's transfers began (a Try Again keeps them): not fetched by this run.
  uint64_t resumed = 0;
  std::map<int32_t, DownloadItemInfo> items;
};

// Kilobytes received from one mirror host.
struct UsedUrlInfo {
  std::string host;
  uint64_t kilobytes = 0;
};

// What the program that makes an engine decides for it: the deployment's CDN
// markers and label (the engine never reads the product configuration), the
// mirror selector, and the repair bound.
struct DownloaderSettings {
  std::vector<std::string> cdn_markers;
  std::string cdn_label;
  // Empty: the engine ranks mirrors in manifest order (ManifestOrderSelector).
  std::shared_ptr<IMirrorSelector> mirror_selector;
  RepairLimits repair_limits;
  DispatchTiming dispatch_timing;
  // A PEM file of the issuers whose HTTPS certificates every transfer
  // trusts, instead of the system's store (a private deployment, tests);
  // empty: the system's store. Verification itself always stays on.
  std::string trusted_ca_file;
  // The longest wait for the file mutex "Download_File". Any program of the
  // session can take that name; a wait that runs out ends the download with
  // FileMutexTimeoutError instead of stalling it for good.
  std::chrono::milliseconds file_mutex_wait = kDefaultMutexWait;
  // Starts every thread of the engine; empty: the system's threads. Tests
  // refuse starts here as the system would.
  ThreadStart thread_start;
};

class IDownloader {
 public:
  virtual ~IDownloader() = default;

  // `target_path` is the package file to write, as wide text (any path the
  // system accepts, whatever the ANSI code page) of at most
  // kMaxTargetPathLength characters; a manifest fetched from a URL is kept
  // beside it as target_path + ".cfg".
  //
  // Starts the manifest thread on a copy of `text`; 0.
  virtual HResult DownloadFromConfigData(const char* text, size_t length, const std::wstring& target_path) = 0;
  // Downloads the manifest into target_path + ".cfg" on a thread, then loads
  // it; 0, or kE_INVALIDARG for an unusable URL or path.
  virtual HResult DownloadFromConfigUrl(const std::string& url, const std::wstring& target_path) = 0;
  // Loads a manifest file and begins on the calling thread (the mirror check
  // blocks); kE_INVALIDARG when the file does not load.
  virtual HResult DownloadFromConfigFile(const std::wstring& config_path, const std::wstring& target_path) = 0;
  // A start with a ready job, on the calling thread (the mirror check
  // blocks); event 4 when it fails before any transfer runs. kE_FAIL on an
  // engine thread (inside the event callback).
  virtual HResult BeginDownload(const DownloadJob& job) = 0;
  virtual HResult Stop() = 0;
  virtual bool IsRunning() const = 0;
  // kE_POINTER for an empty callback (events are then dropped).
  virtual HResult SetEventCallback(DownloadEventCallback callback) = 0;
  virtual HResult GetProgress(DownloadProgress* progress) const = 0;
  virtual DownloadState GetState() const = 0;
  virtual void SetProxy(const ProxySettings& proxy) = 0;
  virtual bool IsUsingCdn() const = 0;
  virtual DownloadError GetErrorCode() const = 0;
  virtual std::string GetErrorName() const = 0;
  virtual std::string GetLastFailLink() const = 0;
  virtual std::string GetRepairLink() const = 0;
  virtual int32_t GetTransferError() const = 0;
  virtual std::vector<UrlCfg> GetAllUrlInfo() const = 0;
  virtual std::vector<UrlCfg> GetUrlCfg() const = 0;
  virtual double GetCdnKilobytes() const = 0;
  virtual std::vector<UsedUrlInfo> GetUsedUrlInfo() const = 0;
  virtual std::vector<SwitchReason> GetSwitchReasons() const = 0;
};

// Makes a DownloaderCurl. kS_OK with the engine in `*downloader`, kE_POINTER
// for a null output, kE_FAIL when none could be made.
HResult CreateDownloader(DownloaderSettings settings, std::unique_ptr<IDownloader>* downloader);
