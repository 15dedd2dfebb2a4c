/*
 * Turns the mirrors' text logs into records and counts them. ReadRequestLog runs each line through
 * ParseRequestLine and silently skips those that do not fit, so a half-written last line does not
 * fail the read.
 */
#include "testing/farm/request_record.h"

#include <fstream>
#include <sstream>

namespace testfarm {

bool ParseRequestLine(const std::string& line, RequestRecord* record) {
  // Parsed from both ends: method first, status and bytes last, the quoted
  // range before them; whatever is left between is the path.
  size_t quote_end = line.rfind('"');
  // A quote at position 0 has nothing before it, and quote_end - 1 below would wrap around to a
  // search of the whole line.
  if (quote_end == std::string::npos || quote_end == 0) return false;
  size_t quote_begin = line.rfind('"', quote_end - 1);
  size_t first_space = line.find(' ');
  // The last condition also keeps the path length computed below from going negative.
  if (quote_begin == std::string::npos || first_space == std::string::npos || first_space + 1 >= quote_begin)
    return false;
  std::istringstream tail(line.substr(quote_end + 1));
  RequestRecord parsed;
  if (!(tail >> parsed.status >> parsed.body_bytes)) return false;
  parsed.method = line.substr(0, first_space);
  // The 2 drops the spaces on either side of the path: in GET /a "-" 200 5 the space is at 3 and
  // the quote at 7, so 7 - 3 - 2 = 2 characters, "/a".
  parsed.path = line.substr(first_space + 1, quote_begin - first_space - 2);
  parsed.range = line.substr(quote_begin + 1, quote_end - quote_begin - 1);
  *record = parsed;
  return true;
}

std::vector<RequestRecord> ReadRequestLog(const std::string& path) {
  std::vector<RequestRecord> records;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    RequestRecord record;
    if (ParseRequestLine(line, &record)) records.push_back(record);
  }
  return records;
}

size_t CountRequests(const std::vector<RequestRecord>& records, const std::string& method,
                     const std::string& path) {
  size_t count = 0;
  for (const RequestRecord& record : records) {
    if ((method.empty() || record.method == method) && (path.empty() || record.path == path)) ++count;
  }
  return count;
}

}  // namespace testfarm
