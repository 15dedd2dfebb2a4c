/*
 * Converts the attributes of a parsed manifest into a download job, or into a failure with its
 * error code, state and event. LoadDownloadJob checks arguments, version, size, URLs and hashes in
 * that order and stops at the first problem, which Fail turns into the finished result. Only then
 * is the target file hashed, to choose between no download and a new one. ManifestFileDigest is a
 * separate entry that parses raw text in a store of its own.
 */
#include "download/manifest/manifest_loader.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/hash/md5.h"
#include "common/log/ilog.h"

namespace {

// Sets every field except the job, which keeps whatever was read before the failure.
ManifestLoadResult Fail(ManifestLoadResult result, DownloadError error, HResult code,
                        DownloadState state = DownloadState::Failed) {
  LogPrintf("Download_LoadConfig : %s.\n", DownloadErrorName(error).c_str());
  result.outcome = ManifestLoadOutcome::Failed;
  result.result = code;
  result.error = error;
  result.state = state;
  result.send_event = true;
  result.event = DownloadEvent::Failed;
  result.event_value = 0;
  result.event_total = 0;
  return result;
}

// A manifest text beyond the record's limit is rejected rather than cut: a
// shortened URL or path would point somewhere else.
bool FitsLimit(const std::string& text, size_t limit) { return text.size() <= limit; }

// Reads items from 0 up to the count or the slot limit, whichever is lower; one missing or
// overlong URL fails the whole list. A zero or negative count reads nothing and still succeeds.
bool ReadUrls(IXMLParse* store, int32_t url_count, DownloadJob* job) {
  const int32_t slots = static_cast<int32_t>(kUrlSlotCount);
  for (int32_t i = 0; i < std::min(url_count, slots); ++i) {
    std::string url;
    if (!store->ReadString(ManifestItemPath(kManifestUrlItemPath, i), &url)) return false;
    if (!FitsLimit(url, kMaxUrlLength)) return false;
    UrlCfg& slot = job->urls[static_cast<size_t>(i)];
    slot.url = url;
    slot.valid = true;
  }
  return true;
}

// Item 0 is the digest of the whole file and the rest go to the chunk list in order, so a count of
// 4 gives one file hash and three chunk hashes. A count of 0 adds nothing and succeeds.
bool ReadHashes(IXMLParse* store, int32_t hash_count, DownloadJob* job) {
  for (int32_t j = 0; j < hash_count; ++j) {
    std::string hash;
    if (!store->ReadString(ManifestItemPath(kManifestHashItemPath, j), &hash)) return false;
    if (j == 0) {
      job->file_hash = hash;
    } else {
      job->chunk_hashes.push_back(hash);
    }
  }
  return true;
}

// A target that already holds the whole file needs no download. An unreadable
// or missing target simply does not match; the begin step recreates it.
bool TargetAlreadyComplete(const DownloadJob& job) {
  std::string digest;
  if (!Md5TextOfFile(job.target_path, &digest, HexCase::Upper)) return false;
  // The comparison is case-sensitive, so only a manifest digest in upper-case hex can match.
  return digest == job.file_hash;
}

}  // namespace

std::optional<std::string> ManifestFileDigest(const std::string& manifest_text) {
  std::shared_ptr<IXMLParse> store;
  if (HrFailed(CreateXMLParse(&store)) || !store || !store->LoadFromMemory(manifest_text.data(), manifest_text.size())) {
    return std::nullopt;
  }
  int32_t hash_count = 0;
  std::string digest;
  if (!store->ReadInt(kManifestHashCountPath, &hash_count) || hash_count < 1 ||
      !store->ReadString(ManifestItemPath(kManifestHashItemPath, 0), &digest) || digest.empty()) {
    return std::nullopt;
  }
  return digest;
}

std::string ManifestItemPath(const char* format, int32_t index) {
  // A hash path with a ten-digit index takes 19 + 10 + 6 = 35 characters plus the terminator;
  // snprintf would cut a longer path rather than overrun the buffer.
  char path[64];
  std::snprintf(path, sizeof path, format, static_cast<int>(index));
  return path;
}

ManifestLoadResult LoadDownloadJob(IXMLParse* store, const std::wstring& target_path) {
  ManifestLoadResult result;
  if (store == nullptr) return Fail(std::move(result), DownloadError::ConfigLoadError, kE_POINTER);
  if (target_path.size() > kMaxTargetPathLength) {
    return Fail(std::move(result), DownloadError::ConfigLoadError, kE_INVALIDARG);
  }
  DownloadJob& job = result.job;
  job = DownloadJob();
  job.target_path = target_path;
  job.threads_per_url = kDefaultThreadsPerUrl;

  // Checked before the other fields, so a newer format is reported as needing an update even if
  // the rest of its layout cannot be read.
  int32_t version = 0;
  if (!store->ReadInt(kManifestVersionPath, &version)) {
    return Fail(std::move(result), DownloadError::ConfigLoadVersionError, kE_FAIL, DownloadState::ConfigError);
  }
  if (version >= kFirstUnsupportedManifestVersion) {
    return Fail(std::move(result), DownloadError::NeedUpdateDownload, kE_FAIL, DownloadState::ConfigError);
  }

  // Read as a signed 32-bit value, so the largest size accepted is 2147483647; a larger number
  // does not convert and fails like a missing one.
  int32_t file_size = 0;
  // A negative size would wrap to an absurd 64-bit size; it is as unreadable
  // as a missing one.
  if (!store->ReadInt(kManifestSizePath, &file_size) || file_size < 0) {
    return Fail(std::move(result), DownloadError::ConfigLoadFileSizeError, kE_FAIL);
  }
  job.file_size = static_cast<uint64_t>(file_size);

  int32_t url_count = 0;
  if (!store->ReadInt(kManifestUrlCountPath, &url_count)) {
    return Fail(std::move(result), DownloadError::ConfigLoadUrlSizeError, kE_FAIL);
  }
  if (!ReadUrls(store, url_count, &job)) return Fail(std::move(result), DownloadError::ConfigLoadUrlError, kE_FAIL);

  int32_t hash_count = 0;
  if (!store->ReadInt(kManifestHashCountPath, &hash_count)) {
    return Fail(std::move(result), DownloadError::ConfigLoadHashSizeError, kE_FAIL);
  }
  if (!ReadHashes(store, hash_count, &job)) {
    return Fail(std::move(result), DownloadError::ConfigLoadHashError, kE_FAIL);
  }

  if (TargetAlreadyComplete(job)) {
    LogPrintf("Download_LoadConfig : NoNeedDownload.\n");
    result.outcome = ManifestLoadOutcome::NoNeedDownload;
    result.result = kS_OK;
    result.error = DownloadError::NoNeedDownload;
    result.state = DownloadState::Finished;
    result.send_event = true;
    result.event = DownloadEvent::Finished;
    result.event_value = 0;
    result.event_total = 1;  // tells the window that nothing had to be downloaded
    return result;
  }
  // State and event keep their defaults on this path: Idle, and nothing to send.
  result.outcome = ManifestLoadOutcome::BeginDownload;
  result.result = kS_OK;
  result.error = DownloadError::NoError;
  return result;
}
