#pragma once
// Pieces of the suites that talk to norvik-test-services: a scratch log that
// captures what the reporting code writes to the setup log, and bounded
// waiting for requests to arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/log/ilog.h"
#include "testing/report_services/test_service.h"

namespace reporttest {

// Collects every setup-log message while it lives.
class CapturedLog {
 public:
  CapturedLog() {
    ILog::Instance().SetHook([this](const char* message) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(message);
      return 0;
    });
  }
  ~CapturedLog() { ILog::Instance().SetHook(nullptr); }

  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool Contains(const std::string& text) const {
    for (const std::string& line : Lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Waits (at most `limit`) until the service has recorded `count` requests.
inline std::vector<testservices::ReceivedRequest> WaitForRequests(const testservices::TestService& service,
                                                                  size_t count,
                                                                  std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::vector<testservices::ReceivedRequest> requests = service.Requests();
  while (requests.size() < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    requests = service.Requests();
  }
  return requests;
}

}  // namespace reporttest
