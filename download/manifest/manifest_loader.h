#pragma once
// The manifest load step: turns a loaded manifest store into a `DownloadJob`,
// or finds that the target file is already present and intact.
//
// The step only reads the store and, when the target exists, the target file;
// it changes nothing, sends no event and starts nothing. The result says what
// the engine must do next, including the event it must send, so the engine
// keeps the one place where its state changes and events leave.
//
// Threads: callable from any thread; the store must not be used by another
// thread during the call.
#include <cstdint>
#include <optional>
#include <string>

#include "download/core/download_job.h"
#include "download/core/download_types.h"
#include "download/core/hresult.h"
#include "download/manifest/ixml_parse.h"

enum class ManifestLoadOutcome {
  Failed,          // the manifest cannot be used; `error` says why
  NoNeedDownload,  // the target already has the whole-file hash
  BeginDownload,   // `job` is complete: hand it to the begin step
};

struct ManifestLoadResult {
  ManifestLoadOutcome outcome = ManifestLoadOutcome::Failed;
  // kS_OK for NoNeedDownload and BeginDownload; a negative code on failure.
  HResult result = kE_FAIL;
  DownloadError error = DownloadError::NoError;
  // The state the engine takes now: ConfigError for a manifest version that
  // is unreadable or too new, Failed for any other failure, Finished when
  // nothing has to be downloaded, Idle (unchanged) when the download begins.
  DownloadState state = DownloadState::Idle;
  // The event the engine sends now, when `send_event` is set: Failed (0, 0)
  // after a failure, Finished (0, 1) when nothing had to be downloaded.
  bool send_event = false;
  DownloadEvent event = DownloadEvent::Failed;
  int32_t event_value = 0;
  int32_t event_total = 0;
  // Complete when `outcome` is BeginDownload; partly filled otherwise.
  DownloadJob job;
};

// Manifest attribute paths; "%d" takes the item index.
constexpr char kManifestVersionPath[] = "download.version";
constexpr char kManifestSizePath[] = "download.size";
constexpr char kManifestUrlCountPath[] = "download.url.size";
constexpr char kManifestUrlItemPath[] = "download.url.item_%d.value";
constexpr char kManifestHashCountPath[] = "download.hash.size";
constexpr char kManifestHashItemPath[] = "download.hash.item_%d.value";

// Manifest format versions from this one on need a newer setup program.
constexpr int32_t kFirstUnsupportedManifestVersion = 2;

// Reads the manifest from `store` (null: ConfigLoadError) for the file at
// `target_path` (wide; longer than kMaxTargetPathLength characters:
// ConfigLoadError). Read failures map to their ConfigLoad* codes; a version of
// 2 or more is NeedUpdateDownload. A URL longer than kMaxUrlLength counts as
// unreadable (ConfigLoadUrlError), and so does a negative size
// (ConfigLoadFileSizeError). Only the first kUrlSlotCount URLs are taken.
ManifestLoadResult LoadDownloadJob(IXMLParse* store, const std::wstring& target_path);

// The whole-file digest that a manifest text gives its file (the first item
// of its hash list, as written), for a check of the file after the engine has
// let it go; nothing when the text is not a manifest or lists no hash.
std::optional<std::string> ManifestFileDigest(const std::string& manifest_text);

// The attribute path of item `index` of a manifest list ("download.url.item_3.value").
std::string ManifestItemPath(const char* format, int32_t index);
