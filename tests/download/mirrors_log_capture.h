#pragma once
// Collects the setup log's messages while a test runs (the log hook is
// process-wide, so one capture at a time).
#include <mutex>
#include <string>
#include <vector>

#include "common/log/ilog.h"

class MirrorsLogCapture {
 public:
  MirrorsLogCapture() {
    ILog::Instance().SetHook([this](const char* message) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(message);
      return 1;
    });
  }
  ~MirrorsLogCapture() { ILog::Instance().SetHook(nullptr); }
  MirrorsLogCapture(const MirrorsLogCapture&) = delete;
  MirrorsLogCapture& operator=(const MirrorsLogCapture&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

  // The lines that start with `prefix`, in order.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines()) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};
