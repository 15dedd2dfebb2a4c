#pragma once
// Result codes, states and event codes of the download engine, shared by the
// engine, the setup window and the statistics record.
//
// Plain values; `DownloadErrorName` is thread-safe.
#include <cstdint>
#include <functional>
#include <string>

// The reason a download ended the way it did; one value per download. The
// codes are stable: the statistics report sends them as numbers and the names
// below as text.
enum class DownloadError : int32_t {
  NoError = 0,
  NoNeedDownload = 1,
  NeedUpdateDownload = 2,
  ConfigDownloadError = 3,
  ConfigLoadError = 4,
  ConfigLoadVersionError = 5,
  ConfigLoadFileSizeError = 6,
  ConfigLoadUrlSizeError = 7,
  ConfigLoadUrlError = 8,
  ConfigLoadHashSizeError = 9,
  ConfigLoadHashError = 10,
  DownloadCheckUrlError = 11,
  DownloadMallocError = 12,
  DownloadUrlCountError = 13,
  DownloadExeError = 14,
  DispatchSuccessError = 15,
  DispatchFailError = 16,
  DispatchTimeoutError = 17,
  RepairSuccessError = 18,
  RepairFailError = 19,
  RepairTimeoutError = 20,
  CheckHashError = 21,
  // The file mutex "Download_File" stayed taken by someone else for longer
  // than a wait may last.
  FileMutexTimeoutError = 22,
  // The package file could not be written (a full disk, a quota, a file
  // system that refuses it).
  FileWriteError = 23,
  // The system refused to start one of the engine's threads.
  ThreadStartError = 24,
};

// The fixed name of a code ("NoError", "NoNeedDownload", ...); a value outside
// the list is named by its decimal digits ("99").
std::string DownloadErrorName(DownloadError code);

// The engine's overall state as the setup window polls it.
enum class DownloadState : int32_t {
  Idle = 0,         // after creation and after every reset
  ConfigError = 3,  // the manifest is too new for this program
  Failed = 4,
  Finished = 5,  // downloaded and verified, or nothing had to be downloaded
};

// First argument of the event callback.
enum class DownloadEvent : int32_t {
  Progress = 3,      // value: bytes so far (low 32 bits), total: file size (low 32 bits)
  Failed = 4,        // value: bytes so far or 0, total: file size or 0
  Finished = 5,      // value: bytes so far, total: file size; (0, 1) when nothing was downloaded
  ItemReturned = 7,  // value: id of the item whose transfer returned
};

// The engine's event callback: (code, value, total); the engine ignores the
// returned integer. Called on engine threads, never on the window's thread.
using DownloadEventCallback = std::function<int(int32_t code, int32_t value, int32_t total)>;
