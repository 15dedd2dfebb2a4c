#include "report/token/user_document.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

#include "report/record/json_object.h"

namespace {

constexpr int kFreshDays = 30;

// A JSON string literal's inside for `value`.
std::string JsonEscaped(const std::string& value) {
  JsonPtr text(cJSON_CreateString(value.c_str()));
  const std::string printed = PrintJson(text.get());
  return printed.size() >= 2 ? printed.substr(1, printed.size() - 2) : std::string();
}

bool IsSecretName(const char* name) {
  if (name == nullptr) return false;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("token") != std::string::npos || lower.find("cookie") != std::string::npos;
}

void RedactSecrets(cJSON* item) {
  std::vector<std::string> secret_names;
  for (cJSON* child = item != nullptr ? item->child : nullptr; child != nullptr; child = child->next) {
    if (IsSecretName(child->string) && !cJSON_IsObject(child) && !cJSON_IsArray(child)) {
      secret_names.push_back(child->string);
    } else {
      RedactSecrets(child);
    }
  }
  for (const std::string& name : secret_names) {
    cJSON_ReplaceItemInObjectCaseSensitive(item, name.c_str(), cJSON_CreateString("***"));
  }
}

}  // namespace

std::string UserInfoRequestBody(const UserInfoRequest& request) {
  return (boost::format(
              "{\"machine_id\":\"%1%\", \"email\":\"%2%\", \"domain\":\"%3%\", \"app_id\":\"%4%\", "
              "\"app_platform\":\"%5%\", \"app_version\":\"%6%\"}") %
          JsonEscaped(request.machine_id) % JsonEscaped(request.account) % JsonEscaped(request.domain) %
          JsonEscaped(request.application_id) % JsonEscaped(request.platform) % "1")
      .str();
}

std::string UpdateTimeText(const boost::gregorian::date& day) { return boost::gregorian::to_simple_string(day); }

bool IsRecentUpdate(const std::string& update_time, const boost::gregorian::date& today) {
  if (update_time.empty()) return false;
  try {
    const boost::gregorian::date updated = boost::gregorian::from_simple_string(update_time);
    if (updated.is_special()) return false;
    return (today - updated).days() <= kFreshDays;
  } catch (const std::exception&) {
    return false;
  }
}

std::string RedactedForLog(const std::string& answer) {
  JsonPtr parsed = ParseJson(answer);
  if (!parsed) return "(" + std::to_string(answer.size()) + " bytes, not JSON)";
  RedactSecrets(parsed.get());
  return PrintJson(parsed.get());
}
