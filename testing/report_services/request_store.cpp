/*
 * Writes one received request to disk: its parts or raw body as numbered files, then its line in
 * requests.log. The mutex covers numbering, files and log line together, so lines stay in number
 * order when connection threads call at once, and the files are written before the line that
 * refers to them. An empty folder name turns recording off and counts as success.
 */
#include "testing/report_services/request_store.h"

#include <fstream>

namespace testservices {
namespace {

bool WriteFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  return static_cast<bool>(file);
}

std::string PartList(const std::vector<FormPart>& parts) {
  if (parts.empty()) return "-";
  std::string list;
  for (const FormPart& part : parts) {
    if (!list.empty()) list += ",";
    list += part.name;
    if (part.has_filename) list += "[" + part.filename + "]";
  }
  return list;
}

}  // namespace

bool RequestStore::Record(const HttpRequest& request, const std::vector<FormPart>& parts, int status) {
  if (folder_.empty()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string prefix = folder_ + "/" + std::to_string(++count_);
  bool ok = true;
  if (parts.empty()) {
    ok = WriteFile(prefix + ".body", request.body);
  } else {
    // The write stands before `&& ok`, so one failed part does not keep the later ones from being
    // written.
    for (const FormPart& part : parts) ok = WriteFile(prefix + "." + part.name, part.content) && ok;
  }
  std::ofstream log(folder_ + "/requests.log", std::ios::app);
  log << count_ << " " << request.method << " " << request.target << " " << status << " " << PartList(parts) << "\n";
  return ok && static_cast<bool>(log);
}

}  // namespace testservices
