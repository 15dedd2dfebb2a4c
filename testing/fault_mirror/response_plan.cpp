/*
 * Works out the complete answer to one request as a ResponsePlan, without any socket work. Plan
 * classifies the request, turns away unsupported methods, applies the death rule, builds the
 * normal answer, and then lets AddFaults and AddCorruption change it. That order matters because
 * the later steps read the kind and the body span set by the earlier ones. The only state shared
 * between requests is three atomic counters: package GETs seen, faults used and corruptions used.
 */
#include "testing/fault_mirror/response_plan.h"

#include <algorithm>

namespace testmirror {
namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

// Every answer closes its connection: the engine opens one connection per
// transfer anyway, and a closed connection makes "bytes per response" exact.
std::string Head(int status, const std::string& extra_headers) {
  return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
         "\r\nServer: norvik-test-mirror\r\nConnection: close\r\n" + extra_headers + "\r\n";
}

std::string LengthHeader(uint64_t length) { return "Content-Length: " + std::to_string(length) + "\r\n"; }

// The length header always describes the full body, even when with_body is false, so a HEAD answer
// announces the size that a GET would deliver while sending no body.
void SetTextAnswer(int status, const std::string& body, bool with_body, ResponsePlan* plan) {
  plan->status = status;
  plan->head = Head(status, "Content-Type: text/plain\r\n" + LengthHeader(body.size()));
  plan->text_body = with_body ? body : std::string();
}

bool Contains(const std::vector<RequestKind>& kinds, RequestKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

// Only a reference to the options is kept, so the MirrorOptions object must outlive the planner.
ResponsePlanner::ResponsePlanner(const MirrorOptions& options, uint64_t file_size)
    : options_(options), file_size_(file_size) {}

ResponsePlan ResponsePlanner::Plan(const HttpRequest& request) {
  ResponsePlan plan;
  plan.kind = Classify(request);
  // Classify reports every method except HEAD on the package path as PackageGet. Turning other
  // methods away here keeps a POST from being counted by PlanDeath or from using up a fault.
  if (request.method != "GET" && request.method != "HEAD") {
    SetTextAnswer(405, "method not allowed\n", true, &plan);
    // Replaces the head just built in order to add the Allow header. The length can be taken from
    // text_body because the body was stored in full.
    plan.head = Head(405, "Allow: GET, HEAD\r\nContent-Type: text/plain\r\n" + LengthHeader(plan.text_body.size()));
    return plan;
  }
  // Death comes before the switch, so a dead mirror answers 503 for the status page and unknown
  // paths too, and no fault or corruption ticket is spent on it.
  if (PlanDeath(request, &plan)) return plan;
  switch (plan.kind) {
    case RequestKind::PackageGet:
    case RequestKind::PackageHead:
      PlanPackage(request, &plan);
      break;
    case RequestKind::StatusPage:
      PlanStatusPage(request, &plan);
      break;
    case RequestKind::Other:
      SetTextAnswer(404, "not found\n", request.method == "GET", &plan);
      // Unknown paths leave here and so never reach the fault steps.
      return plan;
  }
  AddFaults(&plan);
  AddCorruption(&plan);
  return plan;
}

ResponsePlan ResponsePlanner::PlanBadRequest() const {
  ResponsePlan plan;
  SetTextAnswer(400, "bad request\n", true, &plan);
  return plan;
}

RequestKind ResponsePlanner::Classify(const HttpRequest& request) const {
  if (request.path == "/flag.php") return RequestKind::StatusPage;
  if (request.path != "/download/" + options_.name) return RequestKind::Other;
  return request.method == "HEAD" ? RequestKind::PackageHead : RequestKind::PackageGet;
}

void ResponsePlanner::PlanPackage(const HttpRequest& request, ResponsePlan* plan) {
  const std::string type = "Content-Type: application/octet-stream\r\nAccept-Ranges: bytes\r\n";
  if (plan->kind == RequestKind::PackageHead) {
    // The size query: the one place a wrong or missing size is reported.
    std::string length;
    // With head_no_length the header is left out entirely; otherwise head_size, when set, replaces
    // the real size. GET answers below always use the real file size.
    if (!options_.head_no_length) length = LengthHeader(options_.head_size.value_or(file_size_));
    plan->status = 200;
    plan->head = Head(200, type + length);
    return;
  }
  ResolvedRange range = ResolveRange(request, file_size_);
  if (options_.ignore_range || range.kind == RangeKind::Whole) {
    plan->status = 200;
    plan->head = Head(200, type + LengthHeader(file_size_));
    plan->file_body = true;
    plan->file_first = 0;
    plan->file_length = file_size_;
    return;
  }
  // A 416 answer leaves file_body false and text_body empty, so BodyLength is 0 and matches the
  // announced length.
  if (range.kind == RangeKind::Unsatisfiable) {
    plan->status = 416;
    plan->head = Head(416, "Content-Range: bytes */" + std::to_string(file_size_) + "\r\n" + LengthHeader(0));
    return;
  }
  plan->status = 206;
  plan->file_body = true;
  plan->file_first = range.first;
  // Both range ends are inclusive: first 100 and last 199 give 100 bytes and "Content-Range: bytes
  // 100-199/SIZE".
  plan->file_length = range.last - range.first + 1;
  plan->head = Head(206, type + LengthHeader(plan->file_length) + "Content-Range: bytes " +
                             std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                             std::to_string(file_size_) + "\r\n");
}

void ResponsePlanner::PlanStatusPage(const HttpRequest& request, ResponsePlan* plan) const {
  SetTextAnswer(200, options_.flag_body, request.method == "GET", plan);
}

bool ResponsePlanner::PlanDeath(const HttpRequest& request, ResponsePlan* plan) {
  if (!options_.die_after_gets) return false;
  // Counted on arrival: the N first GETs are served whole, whatever follows.
  const bool dead = plan->kind == RequestKind::PackageGet ? gets_seen_.fetch_add(1) >= *options_.die_after_gets
                                                          : gets_seen_.load() >= *options_.die_after_gets;
  if (dead) SetTextAnswer(503, "mirror out of service\n", request.method == "GET", plan);
  return dead;
}

void ResponsePlanner::AddFaults(ResponsePlan* plan) {
  // TakeTicket stands last in the condition so that only a request that qualifies uses up budget.
  // The error page, stalls and drops all draw on the same faults_used_ counter.
  if (options_.get_status != 0 && plan->kind == RequestKind::PackageGet &&
      TakeTicket(&faults_used_, options_.fault_times)) {
    // An error page, as a real server sends one: the client must not take
    // it for file data.
    const std::string page = "<html><body>error " + std::to_string(options_.get_status) + "</body></html>\n";
    // PlanPackage may already have set a file span. It must be cleared, because BodyLength prefers
    // the file over text_body and AddCorruption looks at file_body.
    plan->file_body = false;
    plan->file_length = 0;
    plan->status = options_.get_status;
    plan->head = Head(options_.get_status, "Content-Type: text/html\r\n" + LengthHeader(page.size()));
    plan->text_body = page;
    return;
  }
  bool stalls = options_.stall != StallMode::None && Contains(options_.stall_on, plan->kind);
  bool drops = options_.drop_after.has_value() && plan->kind == RequestKind::PackageGet;
  // One ticket covers a stall and a drop together, so a response with both faults counts once
  // against fault_times.
  if (!(stalls || drops) || !TakeTicket(&faults_used_, options_.fault_times)) return;
  if (stalls) {
    plan->stall = true;
    // A HEAD answer is all head: stalling after it would be no stall at all.
    plan->stall_silent = options_.stall == StallMode::Silent || plan->kind == RequestKind::PackageHead;
    plan->stall_after = options_.stall_after;
  }
  if (drops) plan->drop_after = options_.drop_after;
}

void ResponsePlanner::AddCorruption(ResponsePlan* plan) {
  if (!options_.corrupt_chunk || !plan->file_body || plan->file_length == 0) return;
  uint64_t chunk_begin = *options_.corrupt_chunk * kChunkSize;
  // The damaged part is the overlap of the chunk and the span being sent, in file offsets rather
  // than body offsets. For chunk 1 (from 1048576) and a response of 100000 bytes from 1000000, it
  // is [1048576, 1100000).
  uint64_t begin = std::max(plan->file_first, chunk_begin);
  uint64_t end = std::min(plan->file_first + plan->file_length, chunk_begin + kChunkSize);
  // A response that misses the chunk takes no ticket, so corrupt_times counts only responses that
  // really carry damaged bytes.
  if (begin >= end || !TakeTicket(&corruptions_used_, options_.corrupt_times)) return;
  plan->corrupt_begin = begin;
  plan->corrupt_end = end;
}

// No budget means no limit, and a budget of 0 means never. fetch_add hands each caller a different
// earlier value: with a budget of 2, the callers that get 0 and 1 win and all later ones lose.
bool ResponsePlanner::TakeTicket(std::atomic<uint64_t>* used, const std::optional<uint64_t>& budget) {
  if (!budget) return true;
  uint64_t taken = used->fetch_add(1);
  return taken < *budget;
}

}  // namespace testmirror
