#include "report/token/user_document.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <cctype>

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

// A copy of `item` for the log. Below a secret-named member every value is
// replaced by "***", whatever container holds it and however deep: a
// service may send its tokens as a list or an object, and the log is read by
// people who must not see them. Names and the shape stay, for diagnosis.
JsonPtr RedactedCopy(const cJSON* item, bool masked) {
  if (cJSON_IsObject(item) || cJSON_IsArray(item)) {
    JsonPtr copy(cJSON_IsObject(item) ? cJSON_CreateObject() : cJSON_CreateArray());
    for (const cJSON* child = item->child; child != nullptr; child = child->next) {
      JsonPtr value = RedactedCopy(child, masked || IsSecretName(child->string));
      if (cJSON_IsObject(item)) {
        cJSON_AddItemToObject(copy.get(), child->string, value.release());
      } else {
        cJSON_AddItemToArray(copy.get(), value.release());
      }
    }
    return copy;
  }
  return JsonPtr(masked ? cJSON_CreateString("***") : cJSON_Duplicate(item, false));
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
  JsonPtr redacted = RedactedCopy(parsed.get(), false);
  return PrintJson(redacted.get());
}
