#pragma once
// Decides what the test mirror answers to one request, faults included, so
// the socket code only carries the plan out.
//
// Threads: `ResponsePlanner::Plan` may be called from every connection thread
// at once; the fault budgets ("only the first N times") are atomic counters,
// so exactly N requests get a limited fault however the requests interleave.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "testing/fault_mirror/http_request.h"
#include "testing/fault_mirror/mirror_options.h"

namespace testmirror {

constexpr uint64_t kChunkSize = 1048576;  // the engine verifies 1 MiB chunks

struct ResponsePlan {
  RequestKind kind = RequestKind::Other;
  int status = 200;
  std::string head;  // status line and headers, ending with the blank line

  // The body: either text or a span of the package file (never both).
  std::string text_body;
  bool file_body = false;
  uint64_t file_first = 0;
  uint64_t file_length = 0;

  // Faults. A stalled response sends `stall_after` body bytes after its head
  // (nothing at all, head included, when silent) and then holds the
  // connection open until the client or the server gives up.
  bool stall = false;
  bool stall_silent = false;
  uint64_t stall_after = 0;
  std::optional<uint64_t> drop_after;  // close after this many body bytes
  // File bytes [corrupt_begin, corrupt_end) are sent with every bit flipped.
  uint64_t corrupt_begin = 0;
  uint64_t corrupt_end = 0;

  uint64_t BodyLength() const { return file_body ? file_length : text_body.size(); }
};

class ResponsePlanner {
 public:
  ResponsePlanner(const MirrorOptions& options, uint64_t file_size);

  ResponsePlan Plan(const HttpRequest& request);
  ResponsePlan PlanBadRequest() const;

 private:
  RequestKind Classify(const HttpRequest& request) const;
  void PlanPackage(const HttpRequest& request, ResponsePlan* plan);
  void PlanStatusPage(const HttpRequest& request, ResponsePlan* plan) const;
  void AddFaults(ResponsePlan* plan);
  // True (and the plan an error answer) when the mirror has died.
  bool PlanDeath(const HttpRequest& request, ResponsePlan* plan);
  void AddCorruption(ResponsePlan* plan);
  static bool TakeTicket(std::atomic<uint64_t>* used, const std::optional<uint64_t>& budget);

  const MirrorOptions& options_;
  const uint64_t file_size_;
  std::atomic<uint64_t> faults_used_{0};
  std::atomic<uint64_t> corruptions_used_{0};
  std::atomic<uint64_t> gets_seen_{0};
};

}  // namespace testmirror
