#pragma once
// Pieces of the suites that talk to norvik-test-services: a scratch log that
// captures what the reporting code writes to the setup log, bounded waiting
// for requests to arrive, and a borrowed environment variable and current
// folder (host suites only).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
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

// Sets an environment variable while it lives, then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* saved = std::getenv(name)) saved_ = std::string(saved);
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (saved_) {
      setenv(name_.c_str(), saved_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Makes `folder` the process's current folder while it lives.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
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
