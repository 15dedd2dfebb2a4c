#pragma once
// The archive driver: extracts a 7z archive, from a file or from memory, by
// calling 7-Zip's command-line front end in-process with the argument vector
// a user would type ("x", archive, "-o<destination>", "-p<password>").
//
// Threads: one extraction at a time runs in the process (7-Zip's callbacks
// are process-wide); a second caller waits. The extraction blocks the
// calling thread; the operator's callbacks run on 7-Zip's threads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Error codes that reach I7zFileInfoCallback::OnError.
constexpr int kArchivePasswordNeeded = 260;  // encrypted, no password given
constexpr int kArchiveDataError = 261;       // data error (wrong password in an encrypted archive)
constexpr int kArchiveOtherError = 262;      // the archive was processed with errors
constexpr int kArchiveFileError = 263;       // the driver: temporary archive unwritable / archive missing

// Event codes of ArchiveEventFunction.
constexpr int kArchiveEventProgress = 100;  // value: percentage
constexpr int kArchiveEventError = 101;     // value: error code

class I7zFileInfoCallback {
 public:
  virtual ~I7zFileInfoCallback() = default;
  virtual void OnProgress(uint32_t percent_low, uint32_t percent_high) = 0;
  virtual void OnError(int code) = 0;
};

// Event code, value, and a third argument that is always 0.
using ArchiveEventFunction = std::function<void(int event, int value, int zero)>;

// Passes 7-Zip's reports on to an event function and keeps the last error.
// Set the event function before an extraction starts; during one, the
// callbacks may run on a 7-Zip worker thread (never two at once). The event
// function must not start another extraction: it would wait for itself.
class C7ZOperator : public I7zFileInfoCallback {
 public:
  void SetEventFunction(ArchiveEventFunction f);
  // The last code reported (0 while none was); readable from any thread.
  int LastError() const;

  // Writes "now pos is %d \n" to the debugger output and sends (100, percent, 0).
  void OnProgress(uint32_t percent_low, uint32_t percent_high) override;
  // Writes "\n!!! Error is %d \n" to the debugger output, keeps the code as
  // the last error and sends (101, code, 0).
  void OnError(int code) override;

 private:
  std::atomic<int> last_error_{0};
  ArchiveEventFunction event_function_;
};

// Extracts `archive` with full paths into `destination`. Paths are wide text
// (UTF-16 on Windows, converted to UTF-8 on POSIX); password may be null.
// Fails (false) for an empty archive path; for a missing archive (error 263,
// error text "File path not exists : " + path); and when 7-Zip ends with an
// error: the cause (260, 261, 262) reaches the operator first, then 263, and
// the error text is "Read 7z file error". Existing files are replaced.
bool ExtractFromFile(C7ZOperator& op, const std::wstring& archive, const std::wstring& destination,
                     const std::wstring* password, std::string* error_text);

// Writes the archive's bytes to "<temp>/<tick in hex>/_7z/7ZFile.7z" (a
// folder of its own, even for two calls in the same millisecond) and
// extracts that file as ExtractFromFile does. Fails for missing bytes or
// destination; for an archive file that cannot be written (263, "Write 7z
// file error") or is gone after writing (263, "File path not exists : " +
// path); and when 7-Zip fails (as above; the "_7z" folder is removed). With
// `remove_temporary` the tick folder is removed afterwards, whatever the result.
bool ExtractFromMemory(C7ZOperator& op, const uint8_t* bytes, size_t count, const std::wstring& destination,
                       const std::wstring* password, std::string* error_text, bool remove_temporary);
