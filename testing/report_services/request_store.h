#pragma once
// What a test service received, recorded in its store folder:
//   requests.log   one line per request, written when it arrived:
//                  "<n> <METHOD> <TARGET> <STATUS> <PARTS>"
//                  STATUS is the planned answer (0: none, the hang mode);
//                  PARTS lists the form parts in order as name or
//                  name[filename], comma-separated, "-" for none
//   <n>.<part>     the content of each form part (e.g. 3.json_data)
//   <n>.body       the raw body of a request that is not a form
// Request numbers start at 1.
//
// Threads: Record may be called from every connection thread.
#include <mutex>
#include <string>
#include <vector>

#include "testing/report_services/http_message.h"

namespace testservices {

class RequestStore {
 public:
  explicit RequestStore(std::string folder) : folder_(std::move(folder)) {}

  // Writes the files and the log line; false when the folder is not writable.
  bool Record(const HttpRequest& request, const std::vector<FormPart>& parts, int status);

 private:
  std::mutex mutex_;
  std::string folder_;
  int count_ = 0;
};

}  // namespace testservices
