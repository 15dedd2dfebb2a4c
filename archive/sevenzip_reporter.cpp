#include "archive/sevenzip_reporter.h"

SevenZipReporter::SevenZipReporter(void* object, SevenZipErrorCallback on_error,
                                   SevenZipProgressCallback on_progress)
    : object_(object), on_error_(on_error), on_progress_(on_progress) {}

void SevenZipReporter::SetTotal(uint64_t total) {
  std::lock_guard<std::mutex> hold(lock_);
  total_ = total;
  ReportPercentLocked();
}

void SevenZipReporter::SetCompleted(uint64_t completed) {
  std::lock_guard<std::mutex> hold(lock_);
  completed_ = completed;
  ReportPercentLocked();
}

// 7-Zip reports its position many times a second; the caller hears of a
// percentage once. A total of 0 or a percentage of 0 says nothing yet.
void SevenZipReporter::ReportPercentLocked() {
  if (total_ == 0 || on_progress_ == nullptr) return;
  // completed * 100 overflows only past 184 PB; divide first there.
  uint64_t percent = completed_ <= UINT64_MAX / 100 ? completed_ * 100 / total_ : completed_ / (total_ / 100 + 1);
  if (percent == 0 || percent == last_percent_) return;
  last_percent_ = percent;
  on_progress_(object_, static_cast<uint32_t>(percent), static_cast<uint32_t>(percent >> 32));
}

void SevenZipReporter::Error(int code) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!reported_.insert(code).second) return;
  if (on_error_ != nullptr) on_error_(object_, code);
}

bool SevenZipReporter::Reported(int code) const {
  std::lock_guard<std::mutex> hold(lock_);
  return reported_.count(code) != 0;
}

bool SevenZipReporter::AnyError() const {
  std::lock_guard<std::mutex> hold(lock_);
  return !reported_.empty();
}
