#pragma once
// Helpers of the engine suites: an event recorder that waits for the end of a
// download, manifest texts for a package, and item queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "download/core/download_types.h"
#include "download/engine/idownloader.h"

namespace enginetest {

struct RecordedEvent {
  int32_t code = 0;
  int32_t value = 0;
  int32_t total = 0;
};

// Collects every event of an engine; thread-safe. `on_event` (optional) runs
// on the engine thread for every event, before it is recorded.
class EventLog {
 public:
  DownloadEventCallback Callback() {
    return [this](int32_t code, int32_t value, int32_t total) {
      if (on_event) on_event(code, value, total);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({code, value, total});
      }
      changed_.notify_all();
      return 1;
    };
  }

  // The first end event (4 or 5), waiting up to `timeout` for it.
  std::optional<RecordedEvent> WaitForEnd(std::chrono::seconds timeout = std::chrono::seconds(120)) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return FirstEnd().has_value(); });
    return FirstEnd();
  }

  // Waits until `count` end events (4 or 5) have arrived (or the timeout
  // passes); true when they have.
  bool WaitForEnds(size_t count, std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this, count] { return CountLocked(4) + CountLocked(5) >= count; });
  }

  // Waits until some event matches `code` (or the timeout passes).
  bool WaitFor(int32_t code, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this, code] { return CountLocked(code) > 0; });
  }

  std::vector<RecordedEvent> Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  size_t Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
  }
  size_t Count(int32_t code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return CountLocked(code);
  }
  size_t EndCount() const { return Count(4) + Count(5); }

  std::function<void(int32_t, int32_t, int32_t)> on_event;

 private:
  std::optional<RecordedEvent> FirstEnd() const {
    for (const RecordedEvent& event : events_) {
      if (event.code == 4 || event.code == 5) return event;
    }
    return std::nullopt;
  }
  size_t CountLocked(int32_t code) const {
    return static_cast<size_t>(std::count_if(events_.begin(), events_.end(),
                                             [code](const RecordedEvent& e) { return e.code == code; }));
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
};

// A manifest of version 1 for a package of `size` bytes.
inline std::string ManifestXml(uint64_t size, const std::vector<std::string>& urls, const std::string& file_hash,
                               const std::vector<std::string>& chunk_hashes) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<download size=\"" + std::to_string(size) +
                    "\" name=\"package.exe\" version=\"1\">\n\t<url size=\"" + std::to_string(urls.size()) + "\">\n";
  for (size_t i = 0; i < urls.size(); ++i) {
    xml += "\t\t<item_" + std::to_string(i) + " value=\"" + urls[i] + "\"/>\n";
  }
  xml += "\t</url>\n\t<hash size=\"" + std::to_string(chunk_hashes.size() + 1) + "\">\n";
  xml += "\t\t<item_0 value=\"" + file_hash + "\"/>\n";
  for (size_t i = 0; i < chunk_hashes.size(); ++i) {
    xml += "\t\t<item_" + std::to_string(i + 1) + " value=\"" + chunk_hashes[i] + "\"/>\n";
  }
  return xml + "\t</hash>\n</download>\n";
}

// The end of a download: the first end event is `expected` (code, value,
// total), the engine no longer runs, and its state and error name are these.
inline void ExpectEnd(const IDownloader& engine, const std::optional<RecordedEvent>& end, RecordedEvent expected,
                      DownloadState state, const std::string& error_name) {
  if (!end) {
    ADD_FAILURE() << "no end event";
    return;
  }
  EXPECT_EQ(end->code, expected.code);
  EXPECT_EQ(end->value, expected.value);
  EXPECT_EQ(end->total, expected.total);
  EXPECT_EQ(engine.GetState(), state);
  EXPECT_EQ(engine.GetErrorName(), error_name);
  EXPECT_FALSE(engine.IsRunning());
}

inline std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

inline std::vector<DownloadItemInfo> ItemsOf(const IDownloader& engine) {
  DownloadProgress progress;
  engine.GetProgress(&progress);
  std::vector<DownloadItemInfo> items;
  for (const auto& entry : progress.items) items.push_back(entry.second);
  return items;
}

}  // namespace enginetest
