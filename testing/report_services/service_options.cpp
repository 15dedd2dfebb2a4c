/*
 * Reads the argument list as flag and value pairs after the program name and fills a
 * ServiceOptions. Numbers and the service name are converted as they arrive, but the address and
 * mode are checked after the loop: a mode is valid only for its service, and the flags may come in
 * either order. ModesOf supplies both the allowed modes and the default. A repeated flag replaces
 * the earlier value.
 */
#include "testing/report_services/service_options.h"

#include <algorithm>

namespace testservices {
namespace {

bool ParseInt(const std::string& text, int* value) {
  // Nine digits at most, so the largest value, 999999999, fits an int and stoi cannot throw. Signs
  // and spaces are refused.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
  *value = std::stoi(text);
  return true;
}

bool ParseService(const std::string& text, Service* service) {
  if (text == "stats") *service = Service::Stats;
  else if (text == "profile") *service = Service::Profile;
  else if (text == "webapi") *service = Service::WebApi;
  else return false;
  return true;
}

}  // namespace

const std::vector<std::string>& ModesOf(Service service) {
  // Static, because callers get a reference. The first entry serves as the default, so the order
  // matters.
  static const std::vector<std::string> stats = {"accept", "reject",   "not-json", "http-500",
                                                 "slow",   "hang",     "oversized"};
  static const std::vector<std::string> profile = {"ok", "cscode1", "no-version", "http-500", "hang", "oversized"};
  static const std::vector<std::string> webapi = {"ok", "http-500", "hang", "off", "oversized"};
  switch (service) {
    case Service::Stats:
      return stats;
    case Service::Profile:
      return profile;
    case Service::WebApi:
      return webapi;
  }
  return stats;
}

bool ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions* options, std::string* error) {
  *options = ServiceOptions();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) {
      *error = "missing value after " + flag;
      return false;
    }
    const std::string& value = args[++i];
    bool ok = true;
    if (flag == "--service") ok = ParseService(value, &options->service);
    else if (flag == "--address") options->address = value;
    else if (flag == "--port") ok = ParseInt(value, &options->port);
    else if (flag == "--mode") options->mode = value;
    else if (flag == "--delay-ms") ok = ParseInt(value, &options->delay_ms);
    else if (flag == "--store") options->store_dir = value;
    else if (flag == "--label") options->label = value;
    else if (flag == "--token") options->token = value;
    else if (flag == "--api-version") ok = ParseInt(value, &options->api_version);
    else if (flag == "--lifetime") ok = ParseInt(value, &options->lifetime_seconds);
    else ok = false;
    if (!ok) {
      *error = "bad flag or value: " + flag + " " + value;
      return false;
    }
  }
  // The address has no default, so leaving out the flag fails here too. Only the prefix is
  // compared; the rest is parsed when the server binds.
  if (options->address.compare(0, 4, "127.") != 0) {
    *error = "--address must be a loopback address (127.0.0.0/8)";
    return false;
  }
  const std::vector<std::string>& modes = ModesOf(options->service);
  // Filled in before the check, so after success the mode is never empty.
  if (options->mode.empty()) options->mode = modes.front();
  if (std::find(modes.begin(), modes.end(), options->mode) == modes.end()) {
    *error = "unknown mode for this service: " + options->mode;
    return false;
  }
  return true;
}

}  // namespace testservices
