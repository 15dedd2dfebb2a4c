/*
 * Reads the text of a request head into an HttpRequest, then resolves its range against a file
 * size. ParseRequestHead stores the range text without judging it, and ResolveRange interprets it
 * separately once a size is known. A malformed range therefore never fails the request; it falls
 * back to the whole file.
 */
#include "testing/fault_mirror/http_request.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace testmirror {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

bool ParseDigits(const std::string& text, uint64_t* value) {
  // The largest 19-digit number still fits in 64 bits, so the loop cannot overflow; 20 digits
  // could.
  if (text.empty() || text.size() > 19) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = result;
  return true;
}

ResolvedRange Whole() { return ResolvedRange{RangeKind::Whole, 0, 0}; }
ResolvedRange Unsatisfiable() { return ResolvedRange{RangeKind::Unsatisfiable, 0, 0}; }
ResolvedRange Partial(uint64_t first, uint64_t last) { return ResolvedRange{RangeKind::Partial, first, last}; }

ResolvedRange ResolveSuffix(const std::string& count_text, uint64_t size) {
  uint64_t count = 0;
  if (!ParseDigits(count_text, &count)) return Whole();
  if (count == 0 || size == 0) return Unsatisfiable();
  // With a size of 2000, "-500" gives 1500 to 1999 and "-5000" gives 0 to 1999. An empty file has
  // already returned, so size - 1 cannot wrap.
  return Partial(count >= size ? 0 : size - count, size - 1);
}

}  // namespace

bool ParseRequestHead(const std::string& head, HttpRequest* request) {
  *request = HttpRequest();
  std::istringstream lines(head);
  std::string line;
  if (!std::getline(lines, line)) return false;
  std::istringstream request_line(Trim(line));
  std::string target, version;
  if (!(request_line >> request->method >> target >> version)) return false;
  if (version.compare(0, 7, "HTTP/1.") != 0 || target.empty() || target[0] != '/') return false;
  request->path = target.substr(0, target.find('?'));
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty()) break;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    // Header names are case-insensitive. If the header is repeated, the last one wins.
    if (Lower(Trim(line.substr(0, colon))) == "range") {
      request->range = Trim(line.substr(colon + 1));
      request->has_range = true;
    }
  }
  return true;
}

ResolvedRange ResolveRange(const HttpRequest& request, uint64_t size) {
  if (!request.has_range) return Whole();
  const std::string prefix = "bytes=";
  if (Lower(request.range.substr(0, prefix.size())) != prefix) return Whole();
  // The prefix matched, so the text has at least six characters and substr cannot throw.
  std::string spec = Trim(request.range.substr(prefix.size()));
  if (spec.find(',') != std::string::npos) return Whole();
  size_t dash = spec.find('-');
  if (dash == std::string::npos) return Whole();
  std::string first_text = Trim(spec.substr(0, dash));
  std::string last_text = Trim(spec.substr(dash + 1));
  if (first_text.empty()) return ResolveSuffix(last_text, size);

  uint64_t first = 0;
  if (!ParseDigits(first_text, &first)) return Whole();
  uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty() && !ParseDigits(last_text, &last)) return Whole();
  // An empty file always ends here, which keeps size - 1 below from wrapping. For 1000 bytes,
  // "900-5000" passes and is cut to 900 to 999.
  if (first >= size || first > last) return Unsatisfiable();
  return Partial(first, std::min(last, size - 1));
}

}  // namespace testmirror
