#pragma once
// What each test service answers, by its mode. Pure: the request goes in,
// the planned answer comes out; the connection code carries it out.
//
// Threads: any thread.
#include <string>
#include <vector>

#include "testing/report_services/http_message.h"
#include "testing/report_services/service_options.h"

namespace testservices {

struct ServiceAnswer {
  int status = 200;  // 0: no answer at all (hang)
  std::string content_type = "application/json";
  std::string body;
  int delay_ms = 0;  // wait before answering
};

// The statistics endpoint checks the form (an "index" part and a
// "json_data" part holding a JSON object with "user_info", "app" and
// "install"); an invalid form is answered 400 in every mode but hang.
ServiceAnswer StatsAnswer(const ServiceOptions& options, const HttpRequest& request,
                          const std::vector<FormPart>& parts);
ServiceAnswer ProfileAnswer(const ServiceOptions& options, const HttpRequest& request);
ServiceAnswer WebApiAnswer(const ServiceOptions& options, const HttpRequest& request);

// "" when the stats form is valid, else what is wrong with it.
std::string StatsFormProblem(const std::vector<FormPart>& parts);

}  // namespace testservices
