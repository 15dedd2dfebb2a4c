/*
 * Picks the reply for a request from the service's mode and returns it as a plain value for the
 * caller to carry out; no state is kept. Each answer function tests for hang first, returns early
 * for modes that replace the usual reply, and builds the usual reply last, where oversized pads
 * it. The statistics service also examines the form parts, while the other two answer from the
 * options alone.
 */
#include "testing/report_services/service_answers.h"

#include <cjson/cJSON.h>

#include <memory>

namespace testservices {
namespace {

// Deleting a root frees its whole tree, so only roots go into a Json; members looked up inside it
// are borrowed.
struct JsonDeleter {
  void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// Far past any limit a client may set for a JSON answer (1 MiB and less).
constexpr size_t kOversizedPaddingBytes = 4u << 20;

ServiceAnswer Json200(const std::string& body) { return ServiceAnswer{200, "application/json", body, 0}; }

// The usual answer behind megabytes of JSON whitespace: still a valid answer
// for a client that reads it whole, so only a bound on its length refuses it.
ServiceAnswer Oversized(ServiceAnswer answer) {
  // The padding goes in front, so a client that stops within the first 4,194,304 bytes has read
  // nothing but spaces.
  answer.body.insert(0, kOversizedPaddingBytes, ' ');
  return answer;
}
// Status 0 is the signal to the connection code to send nothing.
ServiceAnswer Hang() { return ServiceAnswer{0, "", "", 0}; }
ServiceAnswer ServerError() { return ServiceAnswer{500, "text/html", "<html>Internal Server Error</html>", 0}; }

// The pointer leads into the caller's vector and is good only while that stays unchanged. With
// duplicate names the first part wins.
const FormPart* FindPart(const std::vector<FormPart>& parts, const std::string& name) {
  for (const FormPart& part : parts) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

// Gives the text quoted and escaped, ready to be joined into a body: a"b becomes "a\"b".
std::string JsonText(const std::string& text) {
  Json item(cJSON_CreateString(text.c_str()));
  char* printed = cJSON_PrintUnformatted(item.get());
  std::string result(printed);
  cJSON_free(printed);
  return result;
}

}  // namespace

std::string StatsFormProblem(const std::vector<FormPart>& parts) {
  if (FindPart(parts, "index") == nullptr) return "no index part";
  const FormPart* data = FindPart(parts, "json_data");
  if (data == nullptr) return "no json_data part";
  Json document(cJSON_Parse(data->content.c_str()));
  // cJSON_Parse gives null for unreadable text and cJSON_IsObject is false for null, so this one
  // test covers both broken JSON and a wrong type. The member lookups below rely on the same for
  // absent members.
  if (!cJSON_IsObject(document.get())) return "json_data is not a JSON object";
  for (const char* member : {"user_info", "app", "install"}) {
    if (!cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(document.get(), member))) {
      return std::string("json_data has no object ") + member;
    }
  }
  return std::string();
}

ServiceAnswer StatsAnswer(const ServiceOptions& options, const HttpRequest&, const std::vector<FormPart>& parts) {
  if (options.mode == "hang") return Hang();
  const std::string problem = StatsFormProblem(parts);
  if (!problem.empty()) return ServiceAnswer{400, "application/json", "{\"result\":{\"res\":false,\"error\":" + JsonText(problem) + "}}", 0};
  if (options.mode == "reject") return Json200("{\"result\":{\"res\":false}}");
  if (options.mode == "not-json") return ServiceAnswer{200, "text/html", "<html>thank you</html>", 0};
  if (options.mode == "http-500") return ServerError();
  ServiceAnswer accept = Json200("{\"result\":{\"res\":true}}");
  if (options.mode == "slow") accept.delay_ms = options.delay_ms;
  if (options.mode == "oversized") return Oversized(accept);
  return accept;
}

ServiceAnswer ProfileAnswer(const ServiceOptions& options, const HttpRequest&) {
  if (options.mode == "hang") return Hang();
  if (options.mode == "http-500") return ServerError();
  if (options.mode == "cscode1") return Json200("{\"cscode\":1}");
  // Shared by the two replies below, so no-version differs from ok only in lacking api_version.
  const std::string user_info = "\"user_info\":{\"token_id\":" + JsonText(options.token) + ",\"email\":\"\"}";
  if (options.mode == "no-version") return Json200("{\"cscode\":0,\"data\":{" + user_info + "}}");
  const ServiceAnswer ok = Json200("{\"cscode\":0,\"data\":{\"api_version\":" +
                                   std::to_string(options.api_version) + "," + user_info + "}}");
  return options.mode == "oversized" ? Oversized(ok) : ok;
}

ServiceAnswer WebApiAnswer(const ServiceOptions& options, const HttpRequest&) {
  if (options.mode == "hang") return Hang();
  if (options.mode == "http-500") return ServerError();
  const ServiceAnswer ok = Json200("{\"result\":\"ok\",\"region\":" + JsonText(options.label) + "}");
  return options.mode == "oversized" ? Oversized(ok) : ok;
}

}  // namespace testservices
