#include "testing/fault_mirror/request_log.h"

#include <algorithm>

namespace testmirror {
namespace {

// Fields are separated by spaces and the range is quoted, so no field may
// carry a space or a quote of its own.
std::string Field(std::string text, char forbidden) {
  std::replace(text.begin(), text.end(), forbidden, '_');
  std::replace(text.begin(), text.end(), ' ', '_');
  return text.empty() ? std::string("-") : text;
}

}  // namespace

bool RequestLog::Open(const std::string& path, std::string* error) {
  if (path.empty()) return true;
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    *error = "cannot open request log " + path;
    return false;
  }
  return true;
}

RequestLog::~RequestLog() {
  if (file_) std::fclose(file_);
}

void RequestLog::Record(const std::string& method, const std::string& path, const std::string& range, int status,
                        uint64_t body_bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_) return;
  std::fprintf(file_, "%s %s \"%s\" %d %llu\n", Field(method, '"').c_str(), Field(path, '"').c_str(),
               Field(range, '"').c_str(), status, static_cast<unsigned long long>(body_bytes));
  std::fflush(file_);
}

}  // namespace testmirror
