#pragma once
// What one 7-Zip command tells its caller: the progress percentage and the
// error codes of sevenzip_entry.h. Shared by the extract and update
// callbacks; 7-Zip may call it from several of its threads, so every member
// takes the lock.
#include <cstdint>
#include <mutex>
#include <set>

#include "archive/sevenzip_entry.h"

class SevenZipReporter {
 public:
  SevenZipReporter(void* object, SevenZipErrorCallback on_error, SevenZipProgressCallback on_progress);

  void SetTotal(uint64_t total);
  void SetCompleted(uint64_t completed);

  // Reports `code` unless it was reported already during this command.
  void Error(int code);
  bool Reported(int code) const;
  bool AnyError() const;

 private:
  void ReportPercentLocked();

  void* object_;
  SevenZipErrorCallback on_error_;
  SevenZipProgressCallback on_progress_;
  mutable std::mutex lock_;
  uint64_t total_ = 0;
  uint64_t completed_ = 0;
  uint64_t last_percent_ = 0;
  std::set<int> reported_;
};
