/*
 * Turns raw HTTP text into structs and back by string searching alone, without sockets or shared
 * state. ParseHead fills the method, target and headers but leaves the body empty; the caller
 * reads the body afterwards, sized by ContentLength, and hands it to ParseMultipart with the
 * content-type value. ParseMultipart cuts the body at its boundary and passes each slice to
 * ParsePart. Header names are lower-cased when stored, so a lookup with capitals finds nothing.
 */
#include "testing/report_services/http_message.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace testservices {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The value of `key="..."` or `key=...` inside a header value.
std::string HeaderParameter(const std::string& value, const std::string& key) {
  // The search uses a lower-cased copy, but the result is cut from the original, so a boundary or
  // file name keeps its case. Both strings have the same length, so positions carry over.
  const std::string lower = Lower(value);
  size_t at = 0;
  while ((at = lower.find(key + "=", at)) != std::string::npos) {
    // A match counts only at the start or after a space or semicolon. Looking for name in
    // `form-data; filename="a"; name="b"` therefore passes over the end of filename and yields b.
    if (at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ';') break;
    at += key.size();
  }
  if (at == std::string::npos) return std::string();
  size_t begin = at + key.size() + 1;
  if (begin < value.size() && value[begin] == '"') {
    const size_t end = value.find('"', begin + 1);
    return value.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
  }
  const size_t end = value.find(';', begin);
  return Trim(value.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

bool ParsePart(const std::string& raw, FormPart* part) {
  const size_t head_end = raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return false;
  std::istringstream lines(raw.substr(0, head_end));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (Lower(Trim(line.substr(0, colon))) != "content-disposition") continue;
    const std::string value = Trim(line.substr(colon + 1));
    part->name = HeaderParameter(value, "name");
    // Kept apart from the name itself, so a file part with an empty file name still differs from a
    // text part.
    part->has_filename = Lower(value).find("filename=") != std::string::npos;
    part->filename = HeaderParameter(value, "filename");
  }
  part->content = raw.substr(head_end + 4);
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

std::string HttpRequest::Header(const std::string& lower_name) const {
  auto found = headers.find(lower_name);
  return found == headers.end() ? std::string() : found->second;
}

size_t HttpRequest::ContentLength() const {
  const std::string text = Header("content-length");
  // Twelve digits at most keep stoull from overflowing. A signed or longer value counts as 0.
  if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), ::isdigit)) return 0;
  return static_cast<size_t>(std::stoull(text));
}

bool ParseHead(const std::string& head, HttpRequest* request) {
  *request = HttpRequest();
  std::istringstream lines(head);
  std::string line, version;
  if (!std::getline(lines, line)) return false;
  std::istringstream request_line(Trim(line));
  if (!(request_line >> request->method >> request->target >> version)) return false;
  if (version.compare(0, 7, "HTTP/1.") != 0 || request->target.empty() || request->target[0] != '/') return false;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    // A repeated header replaces the earlier one, so the last value wins.
    request->headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
  }
  return true;
}

bool ParseMultipart(const std::string& content_type, const std::string& body, std::vector<FormPart>* parts) {
  parts->clear();
  if (Lower(content_type).find("multipart/form-data") == std::string::npos) return false;
  const std::string boundary = HeaderParameter(content_type, "boundary");
  if (boundary.empty()) return false;
  const std::string delimiter = "--" + boundary;
  size_t at = body.find(delimiter);
  if (at == std::string::npos) return false;
  for (;;) {
    at += delimiter.size();
    // Each round starts just behind a delimiter. That is at most body.size(), a position compare
    // accepts, so a body that ends here fails the next test instead of throwing.
    if (body.compare(at, 2, "--") == 0) return true;  // the closing delimiter
    if (body.compare(at, 2, "\r\n") != 0) return false;
    // The line break before a delimiter belongs to the delimiter, not to the content. The part
    // therefore ends at next, and skipping two bytes puts the position on the dashes again.
    const size_t next = body.find("\r\n" + delimiter, at + 2);
    if (next == std::string::npos) return false;
    FormPart part;
    // Parts read before a failure stay in the list.
    if (!ParsePart(body.substr(at + 2, next - at - 2), &part)) return false;
    parts->push_back(part);
    at = next + 2;
  }
}

std::string HttpResponse(int status, const std::string& content_type, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + content_type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace testservices
