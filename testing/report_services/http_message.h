#pragma once
// The HTTP the test services understand: one request with a body given by
// Content-Length, and multipart/form-data bodies.
//
// Pure functions; any thread.
#include <map>
#include <string>
#include <vector>

namespace testservices {

struct HttpRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  std::string Header(const std::string& lower_name) const;
  size_t ContentLength() const;  // 0 when absent or unreadable
};

// Parses the head (request line and headers, up to the blank line). False
// for a head that is not HTTP/1.x.
bool ParseHead(const std::string& head, HttpRequest* request);

struct FormPart {
  std::string name;
  std::string filename;  // empty for a text part
  bool has_filename = false;
  std::string content;
};

// The parts of a multipart/form-data body in order; false when the content
// type has no boundary or the body does not follow it.
bool ParseMultipart(const std::string& content_type, const std::string& body, std::vector<FormPart>* parts);

// "HTTP/1.1 <status> <reason>" with Content-Type, Content-Length and
// Connection: close, then the body.
std::string HttpResponse(int status, const std::string& content_type, const std::string& body);

}  // namespace testservices
