/*
 * Sends one report as a multipart form and decides from the answer's JSON whether it was
 * delivered. PostReport builds the form, sets the time limits and collects the body;
 * IsDeliveredAnswer then judges that body, so the HTTP status is not looked at.
 */
#include "report/upload/post_report.h"

#include <curl/curl.h>

#include <filesystem>

#include "common/log/ilog.h"
#include "common/text/text_convert.h"
#include "download/transfer/curl_handle.h"
#include "download/webapi/form_parts.h"
#include "download/webapi/response_body.h"
#include "report/record/json_object.h"

namespace {

// The error_code overload keeps a missing or unreadable path from throwing; a folder gives false.
bool FileExists(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(FsPath(path), error);
}

}  // namespace

bool IsDeliveredAnswer(const std::string& body) {
  JsonPtr answer = ParseJson(body);
  const cJSON* result = cJSON_GetObjectItemCaseSensitive(answer.get(), "result");
  if (!cJSON_IsObject(result)) return false;
  // Only the JSON literal true passes; {"result":{"res":1}} and {"result":{"res":"true"}} do not.
  return cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(result, "res"));
}

bool PostReport(const std::string& endpoint, const std::string& index, const std::string& document,
                const std::string& upload_type, const std::wstring& file_path, const PostReportOptions& options) {
  EnsureCurlReady();
  CurlEasy curl(curl_easy_init());
  if (!curl) return false;
  CurlMime form(curl_mime_init(curl.get()));
  AddMimeText(form.get(), "index", index);
  AddMimeText(form.get(), "json_data", document);
  if (FileExists(file_path)) {
    AddMimeText(form.get(), "upload_type", upload_type);
    AddMimeFile(form.get(), "upload_file", file_path);
  }

  const std::string url = endpoint + "?index=" + index;
  ResponseBody body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
  // Keeps libcurl from using signals for time-outs, which do not work well with several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  // Bounded: a service that accepts and never answers costs one time-out.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, options.timeout_seconds);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
  RequireVerifiedPeer(curl.get());
  CollectBodyInto(curl.get(), &body);
  const CURLcode result = curl_easy_perform(curl.get());
  if (body.too_long) {
    LogPrintf("Report answer longer than %s bytes: not delivered.\n", std::to_string(body.limit).c_str());
  }
  // After a failed transfer the body may be incomplete, so it is not parsed.
  if (result != CURLE_OK) return false;
  return IsDeliveredAnswer(body.text);
}
