// The manifest routes: manifest text handed in, a manifest file, or a
// manifest downloaded from a URL into target + ".cfg".
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/log/ilog.h"
#include "common/text/text_convert.h"
#include "download/engine/downloader_curl.h"
#include "download/manifest/manifest_loader.h"
#include "download/transfer/curl_handle.h"
#include "download/transfer/size_query.h"

namespace {

constexpr size_t kMaxConfigUrlLength = 519;
constexpr int kConfigDownloadAttempts = 3;
constexpr wchar_t kConfigSuffix[] = L".cfg";

// A manifest lists ten URLs and one digest per MiB of the package: a few
// hundred kilobytes even for a package of several gigabytes. A larger answer
// is not a manifest and is not written out.
constexpr uint64_t kMaxManifestBytes = 4u << 20;

struct ManifestSink {
  std::ofstream out;
  uint64_t written = 0;
};

size_t AppendToManifest(char* data, size_t size, size_t count, void* user) {
  ManifestSink& sink = *static_cast<ManifestSink*>(user);
  const size_t bytes = size * count;
  if (sink.written + bytes > kMaxManifestBytes) return 0;  // libcurl ends the transfer
  sink.out.write(data, static_cast<std::streamsize>(bytes));
  sink.written += bytes;
  return sink.out ? bytes : 0;
}

}  // namespace

HResult DownloaderCurl::DownloadFromConfigData(const char* text, size_t length, const std::wstring& target_path) {
  // The thread gets its own copy: the caller's text may go away at once.
  std::string manifest = text ? std::string(text, length) : std::string();
  StartRun(target_path, [this, manifest] { RunManifestThread(manifest); });
  return kS_OK;
}

void DownloaderCurl::RunManifestThread(const std::string& text) {
  const HResult result = LoadConfigData(text);
  EndManifestThread(result);
  if (HrSucceeded(result)) {
    LogPrintf("Download_Thread_Download_Cfg : succeed.\n");
  } else {
    LogPrintf("Download_Thread_Download_Cfg : failed.\n");
    LogPrintf("Download_Thread_Download_Cfg : error.\n");
  }
}

// A start that failed before any transfer ran still ends with event 4.
void DownloaderCurl::EndManifestThread(HResult result) {
  if (HrSucceeded(result) || lifecycle_.Silenced()) return;
  EndDownload(false, std::nullopt, 0, 0);
}

HResult DownloaderCurl::LoadConfigData(const std::string& text) {
  std::shared_ptr<IXMLParse> store;
  if (HrFailed(CreateXMLParse(&store)) || !store || !store->LoadFromMemory(text.data(), text.size())) {
    lifecycle_.SetLoadError(DownloadError::ConfigLoadError);
    return kE_INVALIDARG;
  }
  return LoadConfig(store.get(), TargetPath());
}

HResult DownloaderCurl::DownloadFromConfigFile(const std::wstring& config_path, const std::wstring& target_path) {
  // This route runs on the calling thread and first waits for the engine's
  // threads: from one of them (inside the event callback) it could wait for
  // itself.
  if (threads_.IsMember()) {
    LogPrintf("Error : DownloadFromConfigFile called on an engine thread.\n");
    return kE_FAIL;
  }
  BeginRun(target_path);
  const HResult result = LoadConfigFile(config_path, target_path);
  EndManifestThread(result);
  return result;
}

HResult DownloaderCurl::LoadConfigFile(const std::wstring& config_path, const std::wstring& target_path) {
  std::shared_ptr<IXMLParse> store;
  if (HrFailed(CreateXMLParse(&store)) || !store || !store->LoadFromFile(config_path)) {
    lifecycle_.SetLoadError(DownloadError::ConfigLoadError);
    return kE_INVALIDARG;
  }
  return LoadConfig(store.get(), target_path);
}

HResult DownloaderCurl::LoadConfig(IXMLParse* store, const std::wstring& target_path) {
  const ManifestLoadResult loaded = LoadDownloadJob(store, target_path);
  lifecycle_.SetLoadError(loaded.error);
  switch (loaded.outcome) {
    case ManifestLoadOutcome::Failed:
      lifecycle_.SetLoadState(loaded.state);
      return loaded.result;
    case ManifestLoadOutcome::NoNeedDownload:
      EndDownload(true, loaded.error, static_cast<uint64_t>(loaded.event_value),
                  static_cast<uint64_t>(loaded.event_total));
      return kS_OK;
    case ManifestLoadOutcome::BeginDownload:
      break;
  }
  return BeginJob(loaded.job);
}

// ---- manifest download route ----

HResult DownloaderCurl::DownloadFromConfigUrl(const std::string& url, const std::wstring& target_path) {
  if (url.empty() || url.size() > kMaxConfigUrlLength || target_path.size() > kMaxTargetPathLength) {
    return kE_INVALIDARG;
  }
  StartRun(target_path, [this, url] { RunConfigDownloadThread(url); });
  LogPrintf("Download_BeginDownload : Download link id(%d) thread(%d).\n", 0, 1);
  return kS_OK;
}

void DownloaderCurl::RunConfigDownloadThread(const std::string& url) {
  ProxySettings proxy;
  {
    std::lock_guard<std::mutex> lock(info_mutex_);
    proxy = proxy_;
  }
  const std::atomic<bool>& stopped = lifecycle_.StopFlag();
  GetDownloadFileLenth(url, kEngineSizeQueryLimits, ConnectionHook(proxy, settings_.trusted_ca_file), &stopped);
  HResult result = kE_FAIL;
  for (int attempt = 0; attempt < kConfigDownloadAttempts && !stopped.load(); ++attempt) {
    const bool fetched = FetchConfigFile(url, proxy);
    result = OnConfigDownloaded(fetched);
    if (HrSucceeded(result)) {
      LogPrintf("Download_Thread_Download_Cfg : succeed.\n");
      return;
    }
    LogPrintf("Download_Thread_Download_Cfg : failed.\n");
    // A manifest that arrived but cannot be used does not improve by being
    // fetched again; its own error code stays.
    if (fetched) break;
  }
  if (GetErrorCode() == DownloadError::NoError) lifecycle_.SetLoadError(DownloadError::ConfigDownloadError);
  LogPrintf("Download_Thread_Download_Cfg : error.\n");
  EndManifestThread(result);
}

// One fresh transfer of the manifest into target + ".cfg"; true when the
// whole manifest arrived.
bool DownloaderCurl::FetchConfigFile(const std::string& url, const ProxySettings& proxy) {
  const std::wstring config_path = TargetPath() + kConfigSuffix;
  ManifestSink sink;
  sink.out.open(FsPath(config_path), std::ios::binary | std::ios::trunc);
  if (!sink.out) return false;
  CurlEasy handle(curl_easy_init());
  if (!handle) return false;
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendToManifest);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxManifestBytes));
  // Not for progress: only so that Stop ends the transfer at once.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopped);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &lifecycle_.StopFlag());
  ApplyFileTransferOptions(h, url, kMetaUserAgent);
  ApplyTrustedCa(h, settings_.trusted_ca_file);
  ApplyProxy(h, proxy);
  const CURLcode result = curl_easy_perform(h);
  sink.out.close();
  return result == CURLE_OK && !sink.out.fail();
}

HResult DownloaderCurl::OnConfigDownloaded(bool fetched) {
  const std::wstring config_path = TargetPath() + kConfigSuffix;
  std::error_code error;
  if (!fetched || !std::filesystem::exists(FsPath(config_path), error)) return kE_FAIL;
  return LoadConfigFile(config_path, TargetPath());
}
